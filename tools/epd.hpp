#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "board/board.hpp"
#include "util/util.hpp"

// The search an EPD best-move test asks for: the engine's move in b with a
// fixed time in milliseconds and a depth limit.
using EpdSearch = std::function<Move(const Board& b, int fixed_ms, int max_depth)>;

// What the runner finds, operation by operation, as soon as it knows it. The
// position is the line's four position fields; a best move comes in SAN.
// Any of them may be empty.
struct EpdListener {
    // A D<digit> operation: perft to depth counted count, the line expected.
    std::function<void(const std::string& position, int depth, std::uint64_t expected, std::uint64_t count)>
        perft_checked;
    // A bm operation, before its search.
    std::function<void(const std::string& position, const std::string& best_move)> best_move_begun;
    // A bm operation, after its search: whether the engine chose the move.
    std::function<void(const std::string& position, const std::string& best_move, bool found)> best_move_checked;
};

// EPD: runs one test line, given as the command's tokens (the command name
// first): the four position fields, then operations. "D<digit> <count>"
// compares perft to that depth with the count; "bm <move>" searches for one
// second and compares the engine's choice with the move; any other operation
// ends the line. Malformed lines throw TextError, after the operations
// before the fault have been reported.
void run_epd(const Tokens& tokens, const EpdSearch& search, const EpdListener& listener);
