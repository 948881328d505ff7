#pragma once

#include <cstdint>

#include "board/types.hpp"

// Tables built once at start-up by init_tables() and read-only afterwards.
//
// Sliding attacks use rotated bitboards: besides the plain occupancy the board
// keeps the occupancy in three other bit orders in which every file, or every
// diagonal, is a run of consecutive bits. One shift and a 6-bit mask give the
// occupancy of a line's inner squares, and a [64][64] table gives the
// attacked squares. A line's two end squares are attacked or not whatever
// stands on them, so their bits are left out of the index: the tables are a
// quarter of the size the whole line's bits would need, and stay in the
// processor's nearer caches.

extern Bitboard masks_0[64];
extern Bitboard masks_45[64];
extern Bitboard masks_90[64];
extern Bitboard masks_135[64];

// Where each square's diagonal starts in the rotated order, the square's
// position on it (0 for the highest-rank square) and the diagonal's length.
extern std::uint8_t diag_shift_45[64];
extern std::uint8_t diag_pos_45[64];
extern std::uint8_t diag_len_45[64];
extern std::uint8_t diag_shift_135[64];
extern std::uint8_t diag_pos_135[64];
extern std::uint8_t diag_len_135[64];

// Where the inner squares of each square's diagonal begin in the rotated
// order: one past the diagonal's start (the corner diagonals of one square
// stop at bit 63).
extern std::uint8_t diag_inner_shift_45[64];
extern std::uint8_t diag_inner_shift_135[64];

// Indexed [square][line index]: bit i of the index is the line's square i + 1
// in occupancy-bit order. Index 0 is the empty board's rays.
inline constexpr int LINE_INDEXES = 64;
extern Bitboard rank_attacks[64][LINE_INDEXES];
extern Bitboard file_attacks[64][LINE_INDEXES];
extern Bitboard diag_45_attacks[64][LINE_INDEXES];
extern Bitboard diag_135_attacks[64][LINE_INDEXES];

// The line index of square s's rank, file and diagonals, from the occupancy
// in the line's bit order.
inline int rank_index(Bitboard occupied, int s) { return int((occupied >> (8 * rank_of(s) + 1)) & 63); }
inline int file_index(Bitboard occupied_90, int s) { return int((occupied_90 >> (8 * file_of(s) + 1)) & 63); }
inline int diag_45_index(Bitboard occupied_45, int s) { return int((occupied_45 >> diag_inner_shift_45[s]) & 63); }
inline int diag_135_index(Bitboard occupied_135, int s) { return int((occupied_135 >> diag_inner_shift_135[s]) & 63); }

extern Bitboard knight_attacks[64];
extern Bitboard king_attacks[64];

// How many squares each line and knight entry of the attack tables holds, a
// byte each, for the evaluation's mobility: a table read is cheaper than a
// population count on processors without the instruction. A slider's four
// lines through its square share no square, so their counts add up.
struct AttackCounts {
    std::uint8_t rank[64][LINE_INDEXES];
    std::uint8_t file[64][LINE_INDEXES];
    std::uint8_t diag_45[64][LINE_INDEXES];
    std::uint8_t diag_135[64][LINE_INDEXES];
    std::uint8_t knight[64];
};
extern AttackCounts attack_counts;

// Pawn-structure masks: the squares a pawn could ever attack, the ranks in
// front of it, and the neighbouring files.
extern Bitboard adjacent_ahead[2][64];
extern Bitboard ranks_ahead[2][64];
extern Bitboard adjacent_files[64];

// Turns a square into an index of a table written from White's side with
// rank 8 first: the rank is mirrored for White, Black's squares stay.
inline constexpr auto make_flip_table() {
    struct Table {
        std::int8_t value[2][64];
    } table{};
    for (int s = 0; s < 64; ++s) {
        table.value[WHITE][s] = std::int8_t(s ^ 56);
        table.value[BLACK][s] = std::int8_t(s);
    }
    return table;
}
inline constexpr auto FLIP_TABLE = make_flip_table();
inline constexpr const std::int8_t (&flip)[2][64] = FLIP_TABLE.value;

// Zobrist keys. The colour index of piece_keys is 1 for White, 0 for Black.
extern std::uint64_t to_move_key;
extern std::uint64_t piece_keys[2 * 6 * 64];
extern std::uint64_t ep_keys[64];
extern std::uint64_t castle_keys[4];

// Re-seeds the key generator; start-up calls it once, with the clock, before
// init_tables draws the keys.
void seed_random(std::uint32_t seed);

// Builds every table and draws the hash keys.
void init_tables();
