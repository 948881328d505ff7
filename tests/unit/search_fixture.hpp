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
#include "search/helper_threads.hpp"
#include "search/search.hpp"
#include "session/thinking_output.hpp"

// One searcher for the search tests (its table is large), reset before each
// use.
struct SearchFixture {
    static Searcher& searcher() {
        static std::unique_ptr<Searcher> instance = std::make_unique<Searcher>();
        return *instance;
    }

    // A reset searcher whose node searches have no deadline.
    static Searcher& fresh() {
        Searcher& s = searcher();
        s.reset();
        s.limits = SearchLimits{};
        s.limits.infinite = true;
        return s;
    }
};

// The fixture's searcher on more threads for one test; back on one at the
// end of it, whatever the test did.
struct ScopedThreads {
    Searcher& searcher;
    ScopedThreads(Searcher& s, int threads) : searcher(s) {
        if (!set_thread_count(s, threads)) throw std::runtime_error("no helpers");
    }
    ~ScopedThreads() { set_thread_count(searcher, 1); }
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

// A search of b after the game the searcher's repetition table holds, to
// depth and within time_ms.
inline SearchResult search_for(Searcher& s, const Board& b, int depth, std::int64_t time_ms = NO_DEADLINE,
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
inline std::string thinking_of(Searcher& s, const Board& b, int depth, int output_mode = CONSOLE_OUTPUT) {
    std::string text = thinking_header(b, output_mode);
    SearchListener listener;
    listener.iteration_done = [&](const IterationReport& r) { text += thinking_line(b, r, output_mode); };
    listener.search_done = [&](const SearchResult& r) { text += statistics_block(r.statistics); };
    search_for(s, b, depth, NO_DEADLINE, listener);
    return text;
}

inline Board fen(const std::string& text) { return board_from_fen_text(text, false); }
