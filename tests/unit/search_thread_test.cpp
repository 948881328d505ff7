#include "search/search_thread.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "notation/notation.hpp"
#include "search_fixture.hpp"

namespace {

// An infinite search on its own thread ends only when told, reports its
// iterations in order and its end once, and still names a legal move; a
// stop asked for at once is not lost.
TEST(SearchThread, StopsWhenToldWithALegalMove) {
    for (int wait_ms : {0, 50}) {
        SCOPED_TRACE(wait_ms);
        Searcher& s = SearchFixture::fresh();
        std::atomic<int> iterations{0}, ends{0}, last_depth{0};
        std::atomic<bool> in_order{true};
        SearchResult result;
        SearchListener listener;
        listener.iteration_done = [&](const IterationReport& r) {
            if (r.depth <= last_depth.load()) in_order = false;
            last_depth = r.depth;
            ++iterations;
        };
        listener.search_done = [&](const SearchResult& r) {
            result = r;
            ++ends;
        };
        SearchLimits limits;
        limits.infinite = true;
        SearchThread thread;
        const Board b = start_position();
        thread.start(s, b, RepetitionTable{}, limits, listener);
        std::this_thread::sleep_for(std::chrono::milliseconds(wait_ms));
        thread.stop();
        thread.wait();
        EXPECT_FALSE(thread.busy());
        EXPECT_EQ(ends.load(), 1);
        EXPECT_TRUE(in_order.load());
        EXPECT_TRUE(result.stopped);
        EXPECT_TRUE(find_generated_move(b, result.best, true).has_value());
        EXPECT_GE(iterations.load(), 1);
    }
}

// The node limit ends a search as the clock does, at the limit and not
// before: the iterations' nodes are counted once, wherever an iteration ends.
TEST(SearchThread, NodeLimit) {
    for (const std::uint64_t limit : {3000u, 20000u, 60000u, 150000u}) {
        SCOPED_TRACE(limit);
        Searcher& s = SearchFixture::fresh();
        SearchLimits limits;
        limits.infinite = true;
        limits.nodes = limit;
        const SearchResult result = s.run(start_position(), RepetitionTable{}, limits, SearchListener{});
        EXPECT_FALSE(result.stopped);
        EXPECT_NE(result.best, NULL_MOVE);
        EXPECT_LT(result.statistics.total_nodes, limit + 1000u);
        EXPECT_GE(result.statistics.total_nodes, limit);
    }
}

// What a search shows of itself, without the clock: each iteration's depth,
// score, nodes and line, then the move, the reply and the nodes in all.
std::string trace_of(const std::vector<IterationReport>& iterations, const SearchResult& result) {
    std::string text;
    auto line_text = [](const MoveList& pv) {
        std::string moves;
        for (Move m : pv) moves += ' ' + to_coordinate(m);
        return moves;
    };
    for (const IterationReport& r : iterations)
        text += std::to_string(r.depth) + ' ' + std::to_string(r.score) + ' ' + std::to_string(r.nodes) + ' ' +
                std::to_string(r.qnodes) + line_text(r.pv) + '\n';
    text += "best " + to_coordinate(result.best) + " ponder " + to_coordinate(result.ponder) + " nodes " +
            std::to_string(result.statistics.total_nodes) + '\n';
    return text;
}

// One fixed-depth search on a SearchThread, recorded as it reports.
struct RecordedSearch {
    std::unique_ptr<Searcher> searcher = std::make_unique<Searcher>();
    std::vector<IterationReport> iterations;
    SearchResult result;
    SearchThread thread;

    void start(const Board& b, int depth) {
        SearchLimits limits;
        limits.infinite = true;
        limits.depth = depth;
        SearchListener listener;
        listener.iteration_done = [this](const IterationReport& r) { iterations.push_back(r); };
        listener.search_done = [this](const SearchResult& r) { result = r; };
        thread.start(*searcher, b, RepetitionTable{}, limits, std::move(listener));
    }

    std::string finish() {
        thread.wait();
        return trace_of(iterations, result);
    }
};

// Every searcher owns what its search changes (the table, the repetition
// path, the pawn cache, the noise, the counters): two fresh ones searching
// different positions at the same time, each on its thread, walk the same
// trees as when they search one after the other. Shared state would show as
// other node counts or moves, or as a race under ThreadSanitizer.
TEST(SearchThread, TwoSearchersAtOnceSearchAsOneAfterTheOther) {
    const struct {
        const char* fen;
        int depth;
    } positions[] = {
        {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 4},
        {"8/5pk1/6p1/8/3R4/6P1/r4PK1/8 w - - 0 40", 7},
    };
    std::string one_after_the_other[2];
    for (int i = 0; i < 2; ++i) {
        RecordedSearch alone;
        alone.start(fen(positions[i].fen), positions[i].depth);
        one_after_the_other[i] = alone.finish();
    }
    RecordedSearch at_once[2];
    for (int i = 0; i < 2; ++i) at_once[i].start(fen(positions[i].fen), positions[i].depth);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(positions[i].fen);
        EXPECT_EQ(at_once[i].finish(), one_after_the_other[i]);
    }
}

}  // namespace
