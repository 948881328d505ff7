#pragma once

#include <cstdint>

// Bonus or penalty, in centipawns, for a piece of each kind on each square.
// Rows are in kind order; each row reads like a diagram from the owner's side,
// far rank first: entry 8 * (7 - rank) + file, rank counted from the owner.
// A piece of colour c on square s reads entry flip[c][s]. Rooks and kings are
// 0 everywhere: the king has tables of its own in the evaluation.
// clang-format off
inline constexpr std::int8_t PIECE_SQUARE_TABLE[6][64] = {
    // PAWN
    {
           0,    0,    0,    0,    0,    0,    0,    0,
          70,   70,   70,   70,   70,   70,   70,   70,
          10,   10,   20,   30,   30,   20,   10,   10,
           5,    5,   10,   16,   16,   10,    5,    5,
           3,    3,    3,   13,   13,    3,    3,    3,
           1,    1,    1,   10,   10,    1,    1,    1,
           0,    0,    0,  -25,  -25,    0,    0,    0,
           0,    0,    0,    0,    0,    0,    0,    0,
    },
    // ROOK: 0 on every square
    {},
    // KNIGHT
    {
         -50,  -40,  -30,  -30,  -30,  -30,  -40,  -50,
         -40,  -20,    0,    0,    0,    0,  -20,  -40,
         -30,    0,   10,   15,   15,   10,    0,  -30,
         -30,    5,   15,   20,   20,   15,    5,  -30,
         -30,    0,   15,   20,   20,   15,    0,  -30,
         -30,    5,   10,   15,   15,   10,    5,  -30,
         -40,  -20,    0,    5,    5,    0,  -20,  -40,
         -50,  -40,  -30,  -30,  -30,  -30,  -40,  -50,
    },
    // BISHOP
    {
         -20,  -10,  -10,  -10,  -10,  -10,  -10,  -20,
         -10,    0,    0,    0,    0,    0,    0,  -10,
         -10,    0,    5,   10,   10,    5,    0,  -10,
         -10,    5,    5,   10,   10,    5,    5,  -10,
         -10,    0,   10,   10,   10,   10,    0,  -10,
         -10,   10,   10,   10,   10,   10,   10,  -10,
         -10,    5,    0,    0,    0,    0,    5,  -10,
         -20,  -10,  -10,  -10,  -10,  -10,  -10,  -20,
    },
    // QUEEN
    {
         -20,  -10,  -10,   -5,   -5,  -10,  -10,  -20,
         -10,    0,    0,    0,    0,    0,    0,  -10,
         -10,    0,    5,    5,    5,    5,    0,  -10,
          -5,    0,    5,    5,    5,    5,    0,   -5,
           0,    0,    5,    5,    5,    5,    0,   -5,
         -10,    0,    5,    5,    5,    5,    0,  -10,
         -10,    0,    0,    0,    0,    0,    0,  -10,
         -20,  -10,  -10,   -5,   -5,  -10,  -10,  -20,
    },
    // KING: 0 on every square
    {},
};
// clang-format on
