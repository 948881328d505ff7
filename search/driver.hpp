#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "board/board.hpp"
#include "eval/eval_state.hpp"
#include "search/node_search.hpp"
#include "search/repetition.hpp"
#include "search/score.hpp"
#include "search/search_limits.hpp"
#include "search/search_report.hpp"
#include "search/trans_table.hpp"

// The engine's search: iterative deepening with aspiration windows around the
// node search (node_search.hpp), a transposition table, the repetition table
// and the clock. A Searcher owns everything a search changes (its table, its
// repetition path, its pawn cache and noise, its counters), so two of them
// can search at once. It reads no input and formats nothing: it reports
// through a listener.
//
// With helpers (set_thread_count), a search is a parallel one: each helper
// searches the same root on a thread of its own, at depths of its own, with
// its own board copies, path, pawn cache and counters, and shares only the
// lockless table. What the helpers store there speeds up this searcher's own
// search, which alone decides the move and reports. The helpers' part of the
// searcher is in helper_threads.cpp.
class Searcher {
  public:
    Searcher();

    // A helper of a parallel search: it searches in table, the table of the
    // searcher that runs it, with pawn tables of its own of pawn_slots slots
    // a colour. helper_number (1 up) sets the depths it searches. Throws
    // std::bad_alloc.
    Searcher(TransTable& table, std::size_t pawn_slots, int helper_number);

    Searcher(const Searcher&) = delete;
    Searcher& operator=(const Searcher&) = delete;

    // Searches b, whose game so far is game_history (the positions already
    // played, b's included), within limits, and reports to listener on this
    // thread. The result has a legal move whenever b has one.
    SearchResult run(const Board& b, const RepetitionTable& game_history, const SearchLimits& limits,
                     const SearchListener& listener);

    // Asks a running search to stop, from any thread; the search unwinds at
    // its next clock check and reports what it has. A stop asked for before
    // the search begins holds until clear_stop.
    void stop() { stop_requested.store(true, std::memory_order_relaxed); }
    void clear_stop() {
        stop_requested.store(false, std::memory_order_relaxed);
        late_deadline.store(0, std::memory_order_relaxed);
    }

    // Gives a running search a deadline ms from now, from any thread: a
    // search on the opponent's time whose expected move has been played
    // goes on as a timed search of the engine's move. Like a stop, it holds
    // from the moment it is asked until clear_stop.
    void set_deadline_from_now(std::int64_t ms);

    // Sets the nodes progress() shows, the helpers' too, back to 0 before a
    // search begins, so that a reader on another thread never sees the last
    // search's count and then a smaller one.
    void clear_progress();

    // The iterative-deepening loop; fills pv and returns the score of the
    // last accepted iteration.
    Score iterate(const Board& b, int max_depth, MoveList& pv);

    // Back to the start-up state (NEW): an empty table and repetition path,
    // cleared histories and counters. The pawn cache and the noise go on.
    void reset();

    // A helper skips some iterations, so that the helpers spread over the
    // depths around this searcher's own instead of all repeating it; this
    // searcher (helper 0) searches every depth.
    static bool skips_iteration(int helper_number, int depth);

    // Raises the node search's aborted once the deadline has passed, the
    // node limit is reached or a stop has been asked for.
    void check_time();

    // How far the running search has got, readable from any thread: nodes
    // so far of all its threads (updated at the clock checks), the
    // iteration's depth and the legal root moves it has begun, the last of
    // them.
    struct Progress {
        std::uint64_t nodes = 0;
        int depth = 0;
        int root_moves_begun = 0;
        Move root_move = NULL_MOVE;
    };
    Progress progress() const;

    // The evaluations' pawn cache and noise; EVAL uses the session
    // searcher's, so that its noise continues the searches' sequence.
    EvalState& eval_state() { return *evaluation; }
    const EvalState& eval_state() const { return *evaluation; }

  private:
    std::unique_ptr<TransTable> own_table;  // null in a helper

  public:
    // The searcher's own table, or in a helper the one it shares.
    TransTable& trans_table;
    SearchLimits limits;
    std::uint64_t deadline = 0;
    std::uint64_t iteration_start = 0;
    std::uint64_t iter_nodes[DEPTH_LIMIT] = {};
    std::uint64_t iter_time[DEPTH_LIMIT] = {};

    // The helpers that search beside this searcher, helper i + 1 at index i;
    // none on one thread. Changed only between searches.
    std::vector<std::unique_ptr<Searcher>> helpers;

  private:
    // Node-search and quiescence nodes, counted apart as the thinking lines
    // show them.
    struct NodeCounts {
        std::uint64_t nodes = 0;
        std::uint64_t qnodes = 0;
    };

    // The helpers' threads: started on the root before this searcher's own
    // iterations, stopped and waited for after them.
    void start_helpers(const Board& b, const RepetitionTable& game_history);
    void stop_helpers();
    // What the running helpers have searched so far, as they last published
    // it.
    NodeCounts helper_nodes() const;
    // The line of a helper that completed a deeper iteration than this
    // searcher, within the depth limit, replaces this searcher's; true if
    // one did.
    bool adopt_deeper_helper_line(SearchResult& result) const;

    Move first_legal_move(const Board& b);
    Move expected_reply(const Board& b, Move m);
    void clear_statistics();
    void report_iteration(int depth, Score score, const MoveList& pv, bool partial);
    std::string iteration_state(const Board& b, int depth, Score prev, Score v, bool mate_found) const;
    SearchStatistics statistics() const;

    std::unique_ptr<EvalState> evaluation;

  public:
    // The tree below the root of each iteration: the node and quiescence
    // searches, with their counters, move history and repetition path.
    NodeSearch tree;

  private:
    std::atomic<bool> stop_requested{false};
    std::atomic<std::uint64_t> late_deadline{0};  // 0: none asked for
    // Set by the first helper to complete the last depth the search may
    // reach: this searcher's own iteration there is no longer needed.
    std::atomic<bool> depth_reached_by_helper{false};
    std::uint64_t search_start = 0;
    std::atomic<std::uint64_t> progress_nodes{0};  // node-search nodes
    std::atomic<std::uint64_t> progress_qnodes{0};
    std::atomic<int> progress_depth{0};
    std::uint64_t completed_nodes = 0;  // of the iterations before the current one
    std::uint64_t completed_qnodes = 0;
    int accepted_depth = 0;
    const SearchListener* listener = nullptr;
    int helper_number = 0;
    std::vector<std::thread> helper_threads;
    NodeCounts helper_nodes_at_iteration_start;
    // A helper's own result: the line and score of its last accepted
    // iteration.
    MoveList helper_line;
    Score helper_score = 0;
};

// A search to a fixed depth on this thread, with no clock, no game before
// the position and no listener: what the benchmarks and tests measure.
SearchResult search_to_depth(Searcher& searcher, const Board& b, int depth);
