#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "board/board.hpp"
#include "eval/eval_state.hpp"
#include "search/driver.hpp"
#include "search/hash_memory.hpp"
#include "search/repetition.hpp"
#include "search/search_limits.hpp"
#include "search/search_report.hpp"
#include "search/search_settings.hpp"
#include "search/thread_pool.hpp"
#include "search/trans_table.hpp"

// How far the running search has got, readable from any thread: the nodes
// so far of all its workers (updated at their clock checks), the main
// worker's iteration and the legal root moves it has begun, the last of
// them.
struct SearchProgress {
    std::uint64_t nodes = 0;
    int depth = 0;
    int root_moves_begun = 0;
    Move root_move = NULL_MOVE;
};

// The engine: its workers, the table they share, the stop flag, the threads
// they run on and the rule that picks the move. The faces set the position,
// start a search with go and read its reports through the listener; the
// rest of their calls change or show what the engine owns.
//
// Every worker has a thread of its own that sleeps between searches. A
// search wakes the main worker's thread, which wakes the helpers' with the
// same position, limits and settings, runs its own iterations, then stops
// the helpers and answers with the line of the deepest iteration any of them
// completed. Only the session's thread calls the engine; progress() and
// stop() may be called from any thread.
class Engine {
  public:
    // One worker and the start-up tables. Throws std::bad_alloc and
    // std::system_error.
    Engine();
    // Stops a running search, waits for its end and joins the threads.
    ~Engine();

    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The position the next search starts from: b, whose game so far is
    // game_history (the positions already played, b's included).
    void set_position(const Board& b, const RepetitionTable& game_history);

    // Starts a search of the position within limits and returns at once; a
    // search that still runs is stopped and waited for first. The listener
    // is called on the main worker's thread. The result has a legal move
    // whenever the position has one.
    void go(const SearchLimits& limits, SearchListener listener);

    // Asks the running search to stop; returns at once. A stop asked for
    // right after go is not lost.
    void stop();

    // Gives a running search a deadline ms from now: a search on the
    // opponent's time whose expected move has been played goes on as a
    // timed search of the engine's move.
    void ponder_hit(std::int64_t ms);

    // Waits until the search has reported its end.
    void wait();

    // A search was started and not yet waited for.
    bool searching() const { return busy; }

    // Runs the searches on threads workers (1 to MAX_THREADS): new ones are
    // made with their threads, surplus ones dropped, the others keep their
    // pawn caches. False, with the workers as they were, for a count out of
    // range or when the memory or the threads cannot be had. Never called
    // while a search runs.
    bool set_threads(int threads);
    int threads() const { return int(workers.size()); }

    // Replaces the table and the pawn tables with cleared ones of the given
    // sizes (the helpers' pawn tables follow the main worker's); a table of
    // the right size is cleared in place. False, with every table as it
    // was, when the memory cannot be had. Never called while a search runs.
    bool resize_tables(const HashSizes& sizes);
    HashSizes table_sizes() const;
    std::uint64_t table_bytes() const { return table->bytes(); }
    std::uint64_t pawn_table_bytes() const;
    // A helper's pawn tables; 0 on one thread.
    std::uint64_t helper_pawn_table_bytes() const;

    // The settings the workers read in the next search; a running search
    // keeps the ones it started with.
    void set_settings(const SearchSettings& wanted) { next_settings = wanted; }
    const SearchSettings& search_settings() const { return next_settings; }

    SearchProgress progress() const;

    // The main worker's pawn cache and noise; EVAL uses them when no search
    // runs, so that its noise continues the searches' sequence.
    EvalState& eval_state();

    // The main worker's nodes and milliseconds in each iteration of the last
    // search (depth d at index d), for the benchmarks and the signature.
    struct IterationFigures {
        std::uint64_t nodes[DEPTH_LIMIT] = {};
        std::uint64_t ms[DEPTH_LIMIT] = {};
    };
    IterationFigures iteration_figures() const;

    // Back to the start-up state (NEW): an empty table, cleared histories
    // and counters. The pawn caches and the noise go on.
    void reset();
    void clear_table() { table->clear(); }

  private:
    friend class Searcher;
    friend struct SearcherAccess;  // the unit tests' window onto a worker

    // The main worker's search, on its thread: the helpers are woken, the
    // main worker iterates, the helpers are stopped, the move is picked and
    // the end reported.
    void run_main();
    // A helper's search, on its thread.
    void run_helper(Searcher& helper);
    // A helper that completed a deeper iteration than the main worker,
    // within the depth limit, gives the answer; true if one did.
    bool adopt_deeper_helper_line(SearchResult& result) const;
    // What the workers other than number have shown of their nodes.
    Searcher::NodeCounts nodes_besides(int number) const;

    std::unique_ptr<TransTable> table;
    std::vector<std::unique_ptr<Searcher>> workers;  // the main worker first
    std::vector<std::unique_ptr<PoolThread>> pool;   // pool[i] runs workers[i]

    // The search's position, limits, settings and listener: written by go
    // before the main worker's thread is woken, read by the workers.
    Board root;
    RepetitionTable history;
    SearchLimits limits;
    SearchSettings settings;
    SearchSettings next_settings;  // what set_settings asked for, taken by go
    SearchListener listener;
    bool busy = false;

    std::atomic<bool> stop_requested{false};
    std::atomic<std::uint64_t> late_deadline{0};  // 0: none asked for
    // Set by the main worker once its own search is over: the helpers stop.
    std::atomic<bool> helpers_stop{false};
    // Set by the first helper to complete the last depth the search may
    // reach: the main worker's own iteration there is no longer needed.
    std::atomic<bool> depth_reached_by_helper{false};
};

// A search of b within limits with no game before the position, waited for
// on this thread: what the benchmarks and tests measure.
SearchResult search_and_wait(Engine& engine, const Board& b, const SearchLimits& limits);

// The same to a fixed depth with no clock.
SearchResult search_to_depth(Engine& engine, const Board& b, int depth);
