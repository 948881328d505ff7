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
    // The clock ran out in the first iteration, or in a later one on a move
    // that had only failed high: the score is that of the best move
    // searched, a lower bound of the position's.
    bool partial = false;
    // Which of the iteration's lines this is (1, the best, up to lines),
    // when the search reports several root moves each with its own line.
    int line = 1;
    int lines = 1;
    // An aspiration window failed: the score is only a bound (LOWER when
    // it failed high, UPPER when it failed low) and the line is the one
    // known then; the root is searched again.
    Bound bound = EXACT_BOUND;
};

// Where the main worker's search is between its iterations: the root move
// it has begun (its number among those of this root search) or, about once
// a second, the nodes of all the workers so far.
struct ProgressReport {
    enum Kind { ROOT_MOVE, NODES };
    Kind kind = NODES;
    int depth = 0;
    Move move = NULL_MOVE;
    int move_number = 0;
    std::uint64_t nodes = 0;
    std::uint64_t ms = 0;  // since the search began
    int hashfull = 0;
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

// Where a search reports. All are called on the searching thread, in order:
// one iteration_done per line of each accepted iteration (best first), then
// search_done once. A failed aspiration window goes to bound_found before
// its root search is repeated, and progress comes from the main worker's
// clock checks once the search has run a second. Any may be empty.
struct SearchListener {
    std::function<void(const IterationReport&)> iteration_done;
    std::function<void(const SearchResult&)> search_done;
    std::function<void(const IterationReport&)> bound_found;
    std::function<void(const ProgressReport&)> progress;
};
