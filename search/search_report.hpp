#pragma once

#include <cstdint>
#include <functional>

#include "board/move.hpp"
#include "eval/pawn_table.hpp"
#include "search/score.hpp"
#include "search/trans_table.hpp"

// One finished iteration of the search: what the thinking lines show.
struct IterationReport {
    int depth = 0;
    Score score = 0;
    std::uint64_t nodes = 0;       // node-search nodes of this iteration
    std::uint64_t qnodes = 0;      // quiescence nodes of this iteration
    std::uint64_t elapsed_ms = 0;  // since this iteration began
    MoveList pv;
    // The figures of the whole search so far, for interfaces that show
    // totals: nodes of both kinds and milliseconds since the search began.
    std::uint64_t total_nodes = 0;
    std::uint64_t total_ms = 0;
    int seldepth = 0;  // the deepest ply this iteration reached
    int hashfull = 0;  // the table's use, per thousand
    // The clock ran out in the first iteration: the score is that of the
    // best move searched, a lower bound of the position's.
    bool partial = false;
};

// The counters of one search, for its statistics block: each thread fills
// its own as it searches, and a parallel search adds the helpers' to the
// searcher's once, at its end.
struct SearchStatistics {
    std::uint64_t pv_hist[10] = {};
    std::uint64_t qpv_hist[10] = {};
    TransTableCounters table;
    // The pawn cache counts every evaluation since its searcher was made.
    PawnTableCounters pawns;
    std::uint64_t asp_count = 0, null_count = 0, ext_count = 0, rzr_count = 0, fut_count = 0, xft_count = 0,
                  lmr_count = 0;
    // Nodes and milliseconds summed over the iterations, the interrupted
    // one included.
    std::uint64_t total_nodes = 0;
    std::uint64_t total_ms = 0;

    // Adds another thread's counts. The time is not added: the threads
    // search side by side, so the search's time is this thread's.
    SearchStatistics& operator+=(const SearchStatistics& other);
};

// How a search ended: the move to play (NULL_MOVE only without a legal
// move), the move it expects in reply, the line and its score.
struct SearchResult {
    Move best = NULL_MOVE;
    Move ponder = NULL_MOVE;
    Score score = 0;
    int depth = 0;  // of the last accepted iteration
    MoveList pv;
    bool stopped = false;          // ended by a stop request
    std::uint64_t elapsed_ms = 0;  // from the search's start to its end
    SearchStatistics statistics;
};

// Where a search reports. Both are called on the searching thread, in order:
// one iteration_done per accepted iteration, then search_done once. Either
// may be empty.
struct SearchListener {
    std::function<void(const IterationReport&)> iteration_done;
    std::function<void(const SearchResult&)> search_done;
};
