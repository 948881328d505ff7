#pragma once

#include <cstdint>
#include <type_traits>

#include "board/board.hpp"
#include "board/piece_square_table.hpp"
#include "eval/eval_state.hpp"

// The static evaluation of one position, in centipawns from the side to
// move's point of view. An Eval is a copy of the position with a few piece
// counts, built on the stack for one evaluation and thrown away; the pawn
// cache and the noise it uses belong to the caller's EvalState.
struct Eval {
    static constexpr const auto& piece_square_table = PIECE_SQUARE_TABLE;

    Board board;
    int endgame = 0;  // 1 when neither side has more than three pieces; set on construction
    int piece_count[2][5] = {};
    int major_count[2] = {};
    int minor_count[2] = {};
    int file_pawns[2][8] = {};

    Eval(const Board& b, EvalState& state);

    // The full score, noise included; it fits in 16 signed bits.
    int score();

    // Everything but the noise and the side's sign: White's view of material,
    // piece-square sums, tempo, mobility, pawns, rooks, bishops, queens and
    // kings.
    int white_terms();

    // Neither side can mate: no pawn, rook or queen, at most one minor each.
    bool is_dead_draw() const;

    int mobility(Color c) const;
    int pawn_score(Color c);

    // The piece terms of colour c, each from c's point of view.
    int rook_terms(Color c) const;
    int bishop_terms(Color c) const;
    int queen_terms(Color c) const;
    int king_terms(Color c) const;

  private:
    int is_endgame() const;
    int pawn_structure(Color c) const;

    EvalState* state;
};

static_assert(std::is_trivially_copyable_v<Eval>);
