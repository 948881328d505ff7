#pragma once

#include <cstdint>

#include "board/types.hpp"

// Tables built once at start-up by init_tables() and read-only afterwards.
//
// Sliding attacks use rotated bitboards: besides the plain occupancy the board
// keeps the occupancy in three other bit orders in which every file, or every
// diagonal, is a run of consecutive bits. One shift and an 8-bit mask give the
// occupancy of a line, and a [64][256] table gives the attacked squares.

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

// Indexed [square][8-bit occupancy of the square's line].
extern Bitboard rank_attacks[64][256];
extern Bitboard file_attacks[64][256];
extern Bitboard diag_45_attacks[64][256];
extern Bitboard diag_135_attacks[64][256];

extern Bitboard knight_attacks[64];
extern Bitboard king_attacks[64];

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
