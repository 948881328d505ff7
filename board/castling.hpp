#pragma once

#include <cstdint>

#include "board/types.hpp"

// castle_flags bits: the four rights and the two "has castled" markers of
// each side. The markers never enter the hash; the evaluation reads them.
inline constexpr std::uint8_t WHITE_CASTLED_KINGSIDE = 0x01;
inline constexpr std::uint8_t WHITE_CASTLED_QUEENSIDE = 0x02;
inline constexpr std::uint8_t WHITE_QUEENSIDE_RIGHT = 0x04;
inline constexpr std::uint8_t WHITE_KINGSIDE_RIGHT = 0x08;
inline constexpr std::uint8_t BLACK_CASTLED_KINGSIDE = 0x10;
inline constexpr std::uint8_t BLACK_CASTLED_QUEENSIDE = 0x20;
inline constexpr std::uint8_t BLACK_QUEENSIDE_RIGHT = 0x40;
inline constexpr std::uint8_t BLACK_KINGSIDE_RIGHT = 0x80;

// Right indexes, as used by set_castle_right and castle_keys: two per colour,
// queen-side first.
inline constexpr int WHITE_QUEENSIDE = 0;
inline constexpr int WHITE_KINGSIDE = 1;
inline constexpr int BLACK_QUEENSIDE = 2;
inline constexpr int BLACK_KINGSIDE = 3;
inline constexpr int CASTLE_RIGHT_COUNT = 4;

inline constexpr int castle_right(Color c, bool kingside) { return 2 * c + (kingside ? 1 : 0); }

// Everything one castling right stands for. The right belongs to the rook's
// corner: the rook leaving it or being taken there ends the right.
struct CastlingRight {
    Color color;
    bool kingside;
    int king_from, king_to;
    int rook_from, rook_to;
    Bitboard between;    // must be empty: the squares between king and rook
    Bitboard king_path;  // must not be attacked: the king's start, crossing and landing squares
    std::uint8_t right_flag;
    std::uint8_t castled_flag;
};

// In right-index order; a1 = 0, e1 = 4, h1 = 7, a8 = 56, e8 = 60, h8 = 63.
inline constexpr CastlingRight CASTLING_RIGHTS[CASTLE_RIGHT_COUNT] = {
    {WHITE, false, 4, 2, 0, 3, square_bit(1) | square_bit(2) | square_bit(3),
     square_bit(2) | square_bit(3) | square_bit(4), WHITE_QUEENSIDE_RIGHT, WHITE_CASTLED_QUEENSIDE},
    {WHITE, true, 4, 6, 7, 5, square_bit(5) | square_bit(6), square_bit(4) | square_bit(5) | square_bit(6),
     WHITE_KINGSIDE_RIGHT, WHITE_CASTLED_KINGSIDE},
    {BLACK, false, 60, 58, 56, 59, square_bit(57) | square_bit(58) | square_bit(59),
     square_bit(58) | square_bit(59) | square_bit(60), BLACK_QUEENSIDE_RIGHT, BLACK_CASTLED_QUEENSIDE},
    {BLACK, true, 60, 62, 63, 61, square_bit(61) | square_bit(62), square_bit(60) | square_bit(61) | square_bit(62),
     BLACK_KINGSIDE_RIGHT, BLACK_CASTLED_KINGSIDE},
};

inline constexpr const CastlingRight& castling_right(Color c, bool kingside) {
    return CASTLING_RIGHTS[castle_right(c, kingside)];
}

static_assert([] {
    for (int i = 0; i < CASTLE_RIGHT_COUNT; ++i)
        if (castle_right(CASTLING_RIGHTS[i].color, CASTLING_RIGHTS[i].kingside) != i) return false;
    return true;
}());
