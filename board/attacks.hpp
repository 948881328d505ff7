#pragma once

#include "board/board.hpp"

// Attack lookups on the rotated occupancies: one shift, one mask and one
// table read per line.

inline Bitboard rank_file_lines(const Board& b, int s) {
    return rank_attacks[s][rank_index(b.occupied, s)] | file_attacks[s][file_index(b.occupied_90, s)];
}

inline Bitboard diagonal_lines(const Board& b, int s) {
    return diag_45_attacks[s][diag_45_index(b.occupied_45, s)] | diag_135_attacks[s][diag_135_index(b.occupied_135, s)];
}

// The squares attacked by a set of pawns of one colour, empty or not.
inline Bitboard pawn_attack_set(Bitboard pawns, Color c) {
    assert(c != NULL_COLOR);
    if (c == WHITE) return ((pawns & NOT_FILE_A) << 7) | ((pawns & NOT_FILE_H) << 9);
    return ((pawns & NOT_FILE_H) >> 7) | ((pawns & NOT_FILE_A) >> 9);
}

// The four occupancies the slider lookups read: the board's own, or as they
// would stand after a move (the legal-move count of perft tests moves so).
struct Occupancy {
    Bitboard plain, r45, r90, r135;

    explicit Occupancy(const Board& b)
        : plain(b.occupied), r45(b.occupied_45), r90(b.occupied_90), r135(b.occupied_135) {}

    // After a move from one square to another, the captured piece gone.
    Occupancy(const Board& b, int from, int to)
        : plain((b.occupied & ~masks_0[from]) | masks_0[to]),
          r45((b.occupied_45 & ~masks_45[from]) | masks_45[to]),
          r90((b.occupied_90 & ~masks_90[from]) | masks_90[to]),
          r135((b.occupied_135 & ~masks_135[from]) | masks_135[to]) {}
};

// Whether square s is attacked by the pieces in theirs (colour x's, or a
// subset of them) on the given occupancy, cheapest-to-reject tests first.
inline bool is_attacked_by(const Board& b, int s, Bitboard theirs, Color x, const Occupancy& occ) {
    const Bitboard straight = rank_attacks[s][rank_index(occ.plain, s)] | file_attacks[s][file_index(occ.r90, s)];
    if (straight & theirs & (b.by_kind[ROOK] | b.by_kind[QUEEN])) return true;
    const Bitboard diagonal =
        diag_45_attacks[s][diag_45_index(occ.r45, s)] | diag_135_attacks[s][diag_135_index(occ.r135, s)];
    if (diagonal & theirs & (b.by_kind[BISHOP] | b.by_kind[QUEEN])) return true;
    if (knight_attacks[s] & theirs & b.by_kind[KNIGHT]) return true;
    if (king_attacks[s] & theirs & b.by_kind[KING]) return true;
    return pawn_attack_set(theirs & b.by_kind[PAWN], x) & masks_0[s];
}

// Colour c's pieces pinned to its king: each stands alone between the king
// and an enemy slider on the same line. A slider and the king see each
// other's lines meet on the one piece between them, and nowhere else (their
// other lines run parallel). A slider that gives check adds nothing.
inline Bitboard pinned_pieces(const Board& b, Color c, int king) {
    const Bitboard own = b.by_color[c], enemy = b.by_color[other(c)];
    Bitboard pinned = 0;
    Bitboard set = (rank_attacks[king][0] | file_attacks[king][0]) & enemy & (b.by_kind[ROOK] | b.by_kind[QUEEN]);
    if (set) {
        const Bitboard straight = rank_file_lines(b, king) & own;
        while (set) pinned |= rank_file_lines(b, pop_lowest(set)) & straight;
    }
    set = (diag_45_attacks[king][0] | diag_135_attacks[king][0]) & enemy & (b.by_kind[BISHOP] | b.by_kind[QUEEN]);
    if (set) {
        const Bitboard diagonal = diagonal_lines(b, king) & own;
        while (set) pinned |= diagonal_lines(b, pop_lowest(set)) & diagonal;
    }
    return pinned;
}

// Whether square s is attacked by colour x.
inline bool is_attacked(const Board& b, int s, Color x) { return is_attacked_by(b, s, b.by_color[x], x, Occupancy(b)); }

// The square of c's king; the board model never leaves a side without one.
inline int king_square(const Board& b, Color c) {
    const int square = bit_scan(b.pieces(c, KING));
    assert(square >= 0 && square < 64);
    return square;
}

inline bool in_check(const Board& b, Color c) { return is_attacked(b, king_square(b, c), other(c)); }

// Every square c attacks, minus the squares c's own pieces stand on.
Bitboard attacks(const Board& b, Color c);
