#pragma once

#include <cassert>
#include <cstdint>
#include <type_traits>

#include "board/castling.hpp"
#include "board/move.hpp"
#include "board/piece_square_table.hpp"
#include "board/tables.hpp"
#include "board/types.hpp"

inline constexpr std::uint8_t castle_right_bit(int index) { return CASTLING_RIGHTS[index].right_flag; }

inline std::uint64_t piece_key(Color c, Kind k, int square) {
    assert(c != NULL_COLOR);
    assert(k != NULL_KIND);
    assert(square < 64);
    const int colour_index = c == WHITE ? 1 : 0;
    return piece_keys[colour_index * 384 + k * 64 + square];
}

inline int piece_square_value(Kind k, Color c, int square) { return PIECE_SQUARE_TABLE[k][flip[c][square]]; }

// The position: a flat record of bitboards and a few scalars, copied by plain
// assignment. Every derived field (rotated occupancies, both hash keys, the
// material and piece-square sums) is kept in step by clear_square and
// set_piece, so a copy is all it takes to try a move and throw it away.
struct Board {
    Bitboard by_color[2] = {0, 0};
    Bitboard by_kind[KIND_COUNT] = {0, 0, 0, 0, 0, 0};
    Bitboard occupied = 0;
    Bitboard occupied_45 = 0;
    Bitboard occupied_90 = 0;
    Bitboard occupied_135 = 0;
    std::int8_t to_move = WHITE;
    std::uint8_t ep_square = 0;
    std::uint8_t castle_flags = 0xCC;
    std::uint16_t half_move_clock = 0;
    std::int16_t move_number = 0;
    Move last_move = NULL_MOVE;
    std::uint64_t hash = 0;
    std::uint64_t pawn_hash = 0;
    std::int16_t material[2] = {0, 0};
    std::int16_t pst_sum[2] = {0, 0};

    // The square orders of the rotated bitboards: entry k is the square held
    // at bit k. Built with the other tables at start-up.
    static int rot_45[64];
    static int rot_90[64];
    static int rot_135[64];

    // The empty board: no pieces, White to move, all four rights, clocks 0.
    static Board empty();

    Color side_to_move() const { return Color(to_move); }

    Kind kind_on(int square) const {
        const Bitboard bit = masks_0[square];
        if (!(occupied & bit)) return NULL_KIND;
        for (int k = PAWN; k <= KING; ++k)
            if (by_kind[k] & bit) return Kind(k);
        assert(false && "occupied square holds no kind");
        return NULL_KIND;
    }

    Color color_on(int square) const {
        const Bitboard bit = masks_0[square];
        if (by_color[WHITE] & bit) return WHITE;
        if (by_color[BLACK] & bit) return BLACK;
        return NULL_COLOR;
    }

    Kind kind_at(int rank, int file) const { return kind_on(file + 8 * rank); }
    Color color_at(int rank, int file) const { return color_on(file + 8 * rank); }

    Bitboard pieces(Color c, Kind k) const { return by_color[c] & by_kind[k]; }

    // The hash key from scratch; only the hash test uses it.
    std::uint64_t compute_hash() const;

    void set_to_move(Color c) {
        assert(c != NULL_COLOR);
        if (c != to_move) {
            hash ^= to_move_key;
            to_move = std::int8_t(c);
        }
    }

    int set_ep_square(int square) {
        const int previous = ep_square;
        hash ^= ep_keys[previous] ^ ep_keys[square];
        ep_square = std::uint8_t(square);
        return previous;
    }

    void set_castle_right(int index, bool value) {
        if (index >= CASTLE_RIGHT_COUNT) return;
        const std::uint8_t bit = castle_right_bit(index);
        if (bool(castle_flags & bit) != value) {
            hash ^= castle_keys[index];
            castle_flags ^= bit;
        }
    }

    bool has_castle_right(int index) const { return castle_flags & castle_right_bit(index); }

    // Whatever stands on the square leaves it; an empty square stays so.
    void clear_square(int square) {
        if (!(occupied & masks_0[square])) return;
        const Color c = color_on(square);
        assert(c == BLACK || c == WHITE);
        remove_piece(kind_on(square), c, square);
    }

    // A piece the caller knows to stand on the square leaves it: clear_square
    // without reading the board.
    void remove_piece(Kind k, Color c, int square) {
        const Bitboard bit = masks_0[square];
        assert(by_color[c] & by_kind[k] & bit);
        by_color[c] &= ~bit;
        by_kind[k] &= ~bit;
        const std::uint64_t key = piece_key(c, k, square);
        hash ^= key;
        if (k == PAWN) pawn_hash ^= key;
        material[c] = std::int16_t(material[c] - kind_value[k]);
        pst_sum[c] = std::int16_t(pst_sum[c] - piece_square_value(k, c, square));
        occupied &= ~bit;
        occupied_45 &= ~masks_45[square];
        occupied_90 &= ~masks_90[square];
        occupied_135 &= ~masks_135[square];
    }

    // A piece goes from its square to an empty one: remove_piece and
    // set_piece at once, each field changed by one exclusive or (the
    // material stays).
    void move_piece(Kind k, Color c, int from, int to) {
        const Bitboard bits = masks_0[from] | masks_0[to];
        assert(by_color[c] & by_kind[k] & masks_0[from]);
        assert(~occupied & masks_0[to]);
        by_color[c] ^= bits;
        by_kind[k] ^= bits;
        const std::uint64_t keys = piece_key(c, k, from) ^ piece_key(c, k, to);
        hash ^= keys;
        if (k == PAWN) pawn_hash ^= keys;
        pst_sum[c] = std::int16_t(pst_sum[c] + piece_square_value(k, c, to) - piece_square_value(k, c, from));
        occupied ^= bits;
        occupied_45 ^= masks_45[from] | masks_45[to];
        occupied_90 ^= masks_90[from] | masks_90[to];
        occupied_135 ^= masks_135[from] | masks_135[to];
    }

    void set_piece(Kind k, Color c, int square) {
        const Bitboard bit = masks_0[square];
        assert(~occupied & bit);
        assert(k != NULL_KIND);
        assert(c == BLACK || c == WHITE);
        by_color[c] |= bit;
        by_kind[k] |= bit;
        const std::uint64_t key = piece_key(c, k, square);
        hash ^= key;
        if (k == PAWN) pawn_hash ^= key;
        material[c] = std::int16_t(material[c] + kind_value[k]);
        pst_sum[c] = std::int16_t(pst_sum[c] + piece_square_value(k, c, square));
        occupied |= bit;
        occupied_45 |= masks_45[square];
        occupied_90 |= masks_90[square];
        occupied_135 |= masks_135[square];
    }
};

static_assert(std::is_trivially_copyable_v<Board>);
