#pragma once

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "notation/fen.hpp"
#include "search/engine.hpp"
#include "search/helper_threads.hpp"
#include "search/search.hpp"
#include "session/thinking_output.hpp"

// The unit tests' window onto an engine's workers: the node search, the
// table, the clock and the figures the engine keeps to itself.
struct SearcherAccess {
    static Searcher& worker(Engine& e, std::size_t i) { return *e.workers.at(i); }
    static std::size_t workers(const Engine& e) { return e.workers.size(); }
    static const EvalState& eval_state(const Searcher& w) { return *w.evaluation; }
    static NodeSearch& tree(Searcher& w) { return w.tree; }
    static TransTable& table(Engine& e) { return *e.table; }
    static std::uint64_t& deadline(Searcher& w) { return w.deadline; }
    static const std::uint64_t (&iter_nodes(const Searcher& w))[DEPTH_LIMIT] { return w.iter_nodes; }
    static void set_limits(Searcher& w, const SearchLimits& limits) { w.limits = limits; }
    static const MoveList& last_line(const Searcher& w) { return w.last_line; }
    static Score iterate(Searcher& w, const Board& b, int depth, MoveList& pv) { return w.iterate(b, depth, pv); }
};

// An engine seen from its main worker, as the search tests drive it: the
// worker's node search and table to call directly, and the engine to run
// whole searches.
struct TestWorker {
    Engine& engine;
    Searcher& worker;
    NodeSearch& tree;
    TransTable& trans_table;
    std::uint64_t& deadline;
    const std::uint64_t (&iter_nodes)[DEPTH_LIMIT];

    explicit TestWorker(Engine& e)
        : engine(e),
          worker(SearcherAccess::worker(e, 0)),
          tree(SearcherAccess::tree(worker)),
          trans_table(SearcherAccess::table(e)),
          deadline(SearcherAccess::deadline(worker)),
          iter_nodes(SearcherAccess::iter_nodes(worker)) {}

    EvalState& eval_state() const { return engine.eval_state(); }
    void reset() const { engine.reset(); }
    SearchProgress progress() const { return engine.progress(); }
    // The worker's iterations on this thread, within the limits fresh() set.
    Score iterate(const Board& b, int depth, MoveList& pv) const {
        return SearcherAccess::iterate(worker, b, depth, pv);
    }

    // A whole search on the engine's threads, waited for.
    SearchResult run(const Board& b, const RepetitionTable& history, const SearchLimits& limits,
                     SearchListener listener = {}) const {
        SearchResult result;
        auto done = std::move(listener.search_done);
        listener.search_done = [&result, &done](const SearchResult& r) {
            result = r;
            if (done) done(r);
        };
        engine.set_position(b, history);
        engine.go(limits, std::move(listener));
        engine.wait();
        return result;
    }
};

// One engine for the search tests (its table is large), reset before each
// use.
struct SearchFixture {
    static Engine& engine() {
        static std::unique_ptr<Engine> instance = std::make_unique<Engine>();
        return *instance;
    }

    // The reset engine's main worker, whose node searches have no deadline.
    // Its evaluation noise starts afresh too: the noise runs on from search
    // to search, and a test's searches must not depend on the tests before.
    static TestWorker fresh() {
        TestWorker s(engine());
        s.reset();
        s.eval_state().noise.reseed(1);
        SearchLimits limits;
        limits.infinite = true;
        SearcherAccess::set_limits(s.worker, limits);
        return s;
    }
};

// The fixture's engine on more threads for one test; back on one at the
// end of it, whatever the test did.
struct ScopedThreads {
    Engine& engine;
    ScopedThreads(const TestWorker& s, int threads) : engine(s.engine) {
        if (!engine.set_threads(threads)) throw std::runtime_error("no helpers");
    }
    ~ScopedThreads() { engine.set_threads(1); }
};

// How far an allowance that depends on the threads' timing stretches: by
// the environment's TARVOLD_TIME_SCALE (at least 1; the sanitizer builds'
// test presets set it) and by the load average per core where that exceeds
// 1. The tight figures are the benchmarks'.
inline double time_scale() {
    const char* text = std::getenv("TARVOLD_TIME_SCALE");
    double scale = 1;
    if (text) {
        char* end = nullptr;
        scale = std::strtod(text, &end);
        if (end == text || *end != '\0' || !(scale >= 1))
            throw std::invalid_argument(std::string("TARVOLD_TIME_SCALE must be a number of at least 1, not '") + text +
                                        "'");
    }
    double load = 0;
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    if (getloadavg(&load, 1) == 1) scale *= std::max(1.0, load / cores);
    return scale;
}

inline constexpr std::int64_t NO_DEADLINE = std::numeric_limits<std::int64_t>::max();

// A search of b after the game the main worker's repetition table holds, to
// depth and within time_ms.
inline SearchResult search_for(const TestWorker& s, const Board& b, int depth, std::int64_t time_ms = NO_DEADLINE,
                               const SearchListener& listener = {}) {
    SearchLimits limits;
    limits.depth = depth;
    limits.infinite = time_ms == NO_DEADLINE;
    limits.time_ms = time_ms;
    const RepetitionTable history = s.tree.rt;
    return s.run(b, history, limits, listener);
}

// A listener that keeps what a search reports: every iteration in order,
// the result, and how many times the search said it ended. The search calls
// it on its own thread; read the record once the search is over.
struct SearchRecord {
    std::vector<IterationReport> iterations;
    SearchResult result;
    int ends = 0;

    SearchListener listener() {
        SearchListener l;
        l.iteration_done = [this](const IterationReport& r) { iterations.push_back(r); };
        l.search_done = [this](const SearchResult& r) {
            result = r;
            ++ends;
        };
        return l;
    }

    // Each iteration reported is deeper than the one before.
    bool depths_rise() const {
        for (std::size_t i = 1; i < iterations.size(); ++i)
            if (iterations[i].depth <= iterations[i - 1].depth) return false;
        return true;
    }
};

// The thinking output the session shows for a search of b to depth.
inline std::string thinking_of(const TestWorker& s, const Board& b, int depth, int output_mode = CONSOLE_OUTPUT) {
    std::string text = thinking_header(b, output_mode);
    SearchListener listener;
    listener.iteration_done = [&](const IterationReport& r) { text += thinking_line(b, r, output_mode); };
    listener.search_done = [&](const SearchResult& r) { text += statistics_block(r.statistics); };
    search_for(s, b, depth, NO_DEADLINE, listener);
    return text;
}

inline Board fen(const std::string& text) { return board_from_fen_text(text, false); }
