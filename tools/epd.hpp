#pragma once

#include <functional>

#include "board/board.hpp"
#include "util/util.hpp"

// The search an EPD best-move test asks for: the engine's move in b with a
// fixed time in milliseconds and a depth limit.
using EpdSearch = std::function<Move(const Board& b, int fixed_ms, int max_depth)>;

// EPD: runs one test line, given as the command's tokens (the command name
// first): the four position fields, then operations. "D<digit> <count>"
// compares perft to that depth with the count; "bm <move>" searches for one
// second and compares the engine's choice with the move; any other operation
// ends the line. Malformed lines throw TextError.
void run_epd(const Tokens& tokens, const EpdSearch& search);
