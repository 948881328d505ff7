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

// The pieces of a set that each stand alone between a king and one of the
// given sliders on the same line. A slider and the king see each other's
// lines meet on the one piece between them, and nowhere else (their other
// lines run parallel). A slider that gives check adds nothing.
inline Bitboard lone_blockers(const Board& b, int king, Bitboard pieces, Bitboard straight_sliders,
                              Bitboard diagonal_sliders) {
    Bitboard blockers = 0;
    Bitboard set = (rank_attacks[king][0] | file_attacks[king][0]) & straight_sliders;
    if (set) {
        const Bitboard straight = rank_file_lines(b, king) & pieces;
        while (set) blockers |= rank_file_lines(b, pop_lowest(set)) & straight;
    }
    set = (diag_45_attacks[king][0] | diag_135_attacks[king][0]) & diagonal_sliders;
    if (set) {
        const Bitboard diagonal = diagonal_lines(b, king) & pieces;
        while (set) blockers |= diagonal_lines(b, pop_lowest(set)) & diagonal;
    }
    return blockers;
}

// Colour c's pieces pinned to its king by enemy sliders.
inline Bitboard pinned_pieces(const Board& b, Color c, int king) {
    const Bitboard enemy = b.by_color[other(c)];
    return lone_blockers(b, king, b.by_color[c], enemy & (b.by_kind[ROOK] | b.by_kind[QUEEN]),
                         enemy & (b.by_kind[BISHOP] | b.by_kind[QUEEN]));
}

// Colour c's pieces that stand alone between the enemy king and one of c's
// sliders: moving one off the line uncovers a check.
inline Bitboard discovered_check_pieces(const Board& b, Color c, int enemy_king) {
    const Bitboard own = b.by_color[c];
    return lone_blockers(b, enemy_king, own, own & (b.by_kind[ROOK] | b.by_kind[QUEEN]),
                         own & (b.by_kind[BISHOP] | b.by_kind[QUEEN]));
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

// The squares a quiet move (no capture, no promotion) of colour us must
// reach, or leave, to give check: any other gives none, and a search can
// tell so without playing it. A slider's check squares are read on the
// board before the move: a piece that moves away along its line to the king
// cannot uncover its own check, it would have been giving it already.
struct CheckSquares {
    Bitboard reach[KIND_COUNT];
    Bitboard uncover;

    CheckSquares(const Board& b, Color us) {
        const Color them = other(us);
        const int king = king_square(b, them);
        reach[PAWN] = pawn_attack_set(b.pieces(them, KING), them);
        reach[KNIGHT] = knight_attacks[king];
        reach[BISHOP] = diagonal_lines(b, king);
        reach[ROOK] = rank_file_lines(b, king);
        reach[QUEEN] = reach[BISHOP] | reach[ROOK];
        reach[KING] = 0;
        uncover = discovered_check_pieces(b, us, king);
    }

    // Whether the quiet move m may give check. A castling move's rook may.
    bool may_check(Move m) const {
        return (reach[m.kind] & masks_0[m.to]) || (uncover & masks_0[m.from]) ||
               (m.kind == KING && (is_kingside_castle(m) || is_queenside_castle(m)));
    }
};

// Every square c attacks, minus the squares c's own pieces stand on.
Bitboard attacks(const Board& b, Color c);
