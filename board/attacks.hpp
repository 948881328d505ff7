#pragma once

#include "board/board.hpp"

// Attack lookups on the rotated occupancies: one shift, one mask and one
// table read per line.

inline Bitboard rank_file_lines(const Board& b, int s) {
    return rank_attacks[s][(b.occupied >> (8 * rank_of(s))) & 255] |
           file_attacks[s][(b.occupied_90 >> (8 * file_of(s))) & 255];
}

inline Bitboard diagonal_lines(const Board& b, int s) {
    return diag_45_attacks[s][(b.occupied_45 >> diag_shift_45[s]) & 255] |
           diag_135_attacks[s][(b.occupied_135 >> diag_shift_135[s]) & 255];
}

// The squares attacked by a set of pawns of one colour, empty or not.
inline Bitboard pawn_attack_set(Bitboard pawns, Color c) {
    assert(c != NULL_COLOR);
    if (c == WHITE) return ((pawns & NOT_FILE_A) << 7) | ((pawns & NOT_FILE_H) << 9);
    return ((pawns & NOT_FILE_H) >> 7) | ((pawns & NOT_FILE_A) >> 9);
}

// Whether square s is attacked by colour x, cheapest-to-reject tests first.
inline bool is_attacked(const Board& b, int s, Color x) {
    const Bitboard theirs = b.by_color[x];
    if (rank_file_lines(b, s) & theirs & (b.by_kind[ROOK] | b.by_kind[QUEEN])) return true;
    if (diagonal_lines(b, s) & theirs & (b.by_kind[BISHOP] | b.by_kind[QUEEN])) return true;
    if (knight_attacks[s] & theirs & b.by_kind[KNIGHT]) return true;
    if (king_attacks[s] & theirs & b.by_kind[KING]) return true;
    return pawn_attack_set(theirs & b.by_kind[PAWN], x) & masks_0[s];
}

// The square of c's king; the board model never leaves a side without one.
inline int king_square(const Board& b, Color c) {
    const int square = bit_scan(b.pieces(c, KING));
    assert(square >= 0 && square < 64);
    return square;
}

inline bool in_check(const Board& b, Color c) { return is_attacked(b, king_square(b, c), other(c)); }

// Every square c attacks, minus the squares c's own pieces stand on.
Bitboard attacks(const Board& b, Color c);
