#include "search/search_thread.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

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

}  // namespace
