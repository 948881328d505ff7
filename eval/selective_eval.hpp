#pragma once

#include "board/board.hpp"
#include "eval/eval_state.hpp"

// The evaluation the selective search calls, in centipawns from the side to
// move's point of view. It has a file of its own so that its terms can grow
// apart from the default search's evaluation without touching it.
int evaluate_selective(const Board& b, EvalState& state);
