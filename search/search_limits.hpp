#pragma once

#include <cstdint>

#include "board/move.hpp"

// The search's depth cap: iterations go at most DEPTH_LIMIT - 1 plies deep,
// and the per-iteration statistics have a slot for each.
inline constexpr int DEPTH_LIMIT = 100;

// The deepest iteration a search runs: a game move searches to this depth
// unless its time or a depth limit ends it first.
inline constexpr int MAX_SEARCH_DEPTH = DEPTH_LIMIT - 1;

// What ends one search besides a stop request. A search always finishes its
// first iteration far enough to have a move.
struct SearchLimits {
    // Milliseconds from the start; once they are spent the search unwinds
    // and the last completed iteration stands. Below 1 the deadline has
    // passed before the search begins. Not read when infinite.
    std::int64_t time_ms = 0;
    // The selective search's clock, 0 for none: the time it means to spend
    // (soft_ms), which it stretches while the best move is unsettled, and
    // the deadline it never passes (hard_ms, in place of time_ms when set).
    // The default search reads neither.
    std::int64_t soft_ms = 0;
    std::int64_t hard_ms = 0;
    int depth = MAX_SEARCH_DEPTH;
    // Node-search and quiescence nodes together; 0 means no limit.
    std::uint64_t nodes = 0;
    // No deadline: only the depth, the node limit or a stop request end it
    // (analysis, and a search on the opponent's time).
    bool infinite = false;
    // The search runs on the opponent's time, on the move it expects him to
    // play. It searches like an infinite one; the face that started it
    // decides what to do with the result.
    bool ponder = false;
    // The root moves the search may choose from (legal ones); empty for all.
    MoveList root_moves;

    bool allows_root_move(Move m) const {
        if (root_moves.empty()) return true;
        for (Move allowed : root_moves)
            if (allowed == m) return true;
        return false;
    }
};
