/*
 * Builds a temporary Eval for each call; only state outlives it.
 */
#include "eval/selective_eval.hpp"

#include "eval/eval.hpp"

int evaluate_selective(const Board& b, EvalState& state) { return Eval(b, state).score(); }
