#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "board/apply.hpp"
#include "movegen/genmoves.hpp"
#include "notation/notation.hpp"
#include "search/engine.hpp"
#include "search/time_control.hpp"
#include "search_fixture.hpp"
#include "util/platform.hpp"

namespace {

std::uint32_t bits_of(Move m) { return std::bit_cast<std::uint32_t>(m); }

// An infinite search on its own thread ends only when told, reports its
// iterations in order and its end once, and still names a legal move; a
// stop asked for at once is not lost.
TEST(Engine, StopsWhenToldWithALegalMove) {
    for (int wait_ms : {0, 50}) {
        SCOPED_TRACE(wait_ms);
        const TestWorker s = SearchFixture::fresh();
        SearchRecord record;
        SearchLimits limits;
        limits.infinite = true;
        const Board b = start_position();
        s.engine.set_position(b, RepetitionTable{});
        s.engine.go(limits, record.listener());
        std::this_thread::sleep_for(std::chrono::milliseconds(wait_ms));
        s.engine.stop();
        s.engine.wait();
        EXPECT_FALSE(s.engine.searching());
        EXPECT_EQ(record.ends, 1);
        EXPECT_TRUE(record.depths_rise());
        EXPECT_TRUE(record.result.stopped);
        EXPECT_TRUE(find_generated_move(b, record.result.best, true).has_value());
        EXPECT_GE(record.iterations.size(), 1u);
    }
}

// The node limit ends a search as the clock does, at the limit and not
// before: the iterations' nodes are counted once, wherever an iteration ends.
TEST(Engine, NodeLimit) {
    for (const std::uint64_t limit : {3000u, 20000u, 60000u, 150000u}) {
        SCOPED_TRACE(limit);
        const TestWorker s = SearchFixture::fresh();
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

// One fixed-depth search by an engine of its own, recorded as it reports.
struct RecordedSearch {
    std::unique_ptr<Engine> engine = std::make_unique<Engine>();
    SearchRecord record;

    void start(const Board& b, int depth) {
        SearchLimits limits;
        limits.infinite = true;
        limits.depth = depth;
        engine->set_position(b, RepetitionTable{});
        engine->go(limits, record.listener());
    }

    std::string finish() {
        engine->wait();
        return trace_of(record.iterations, record.result);
    }
};

// Every searcher owns what its search changes (the table, the repetition
// path, the pawn cache, the noise, the counters): two fresh ones searching
// different positions at the same time, each on its thread, walk the same
// trees as when they search one after the other. Shared state would show as
// other node counts or moves, or as a race under ThreadSanitizer.
TEST(Engine, TwoSearchersAtOnceSearchAsOneAfterTheOther) {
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

// Each searcher draws its evaluation noise from a generator of its own: a
// search moves its own noise and no other's, and a fresh searcher that
// walks the same tree draws the same noise.
TEST(Engine, EachSearcherHasItsOwnNoise) {
    const Board b = fen("r2q1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP2BPPP/R2Q1RK1 w - - 0 10");
    const auto first = std::make_unique<Engine>(), second = std::make_unique<Engine>();
    const std::uint32_t start = second->eval_state().noise.state();
    search_to_depth(*first, b, 5);
    const std::uint32_t after_first = first->eval_state().noise.state();
    EXPECT_NE(after_first, start);
    EXPECT_EQ(second->eval_state().noise.state(), start);
    search_to_depth(*second, b, 5);
    EXPECT_EQ(second->eval_state().noise.state(), after_first);
    EXPECT_EQ(first->eval_state().noise.state(), after_first);
}

// Four threads: a stop at once, soon or late still ends the search with one
// report and a legal move, and the nodes read from another thread while the
// helpers search only grow.
TEST(Engine, FourThreadsStopWhenToldWithALegalMove) {
    const TestWorker s = SearchFixture::fresh();
    const ScopedThreads threads(s, 4);
    for (int wait_ms : {0, 5, 100}) {
        SCOPED_TRACE(wait_ms);
        s.reset();
        SearchRecord record;
        SearchLimits limits;
        limits.infinite = true;
        const Board b = fen("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
        s.engine.set_position(b, RepetitionTable{});
        s.engine.go(limits, record.listener());
        std::uint64_t last_nodes = 0;
        bool growing = true;
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
        do {
            const std::uint64_t now = s.progress().nodes;
            growing = growing && now >= last_nodes;
            last_nodes = now;
        } while (std::chrono::steady_clock::now() < until);
        s.engine.stop();
        s.engine.wait();
        EXPECT_TRUE(growing);
        EXPECT_EQ(record.ends, 1);
        EXPECT_TRUE(record.result.stopped);
        EXPECT_TRUE(find_generated_move(b, record.result.best, true).has_value());
    }
}

// The thinking lines and the statistics count the helpers' nodes: more
// than the searcher's own iterations hold.
TEST(Engine, FourThreadsReportEveryThreadsNodes) {
    const TestWorker s = SearchFixture::fresh();
    const ScopedThreads threads(s, 4);
    std::uint64_t reported = 0;
    SearchListener listener;
    listener.iteration_done = [&](const IterationReport& r) { reported += r.nodes + r.qnodes; };
    const Board b = fen("r2q1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP2BPPP/R2Q1RK1 w - - 0 10");
    const SearchResult result = search_for(s, b, 8, NO_DEADLINE, listener);
    std::uint64_t own = 0;
    for (std::uint64_t n : s.iter_nodes) own += n;
    EXPECT_GT(reported, own);
    EXPECT_GT(result.statistics.total_nodes, own);
    EXPECT_GE(result.statistics.total_nodes, reported);
}

// The node limit counts the helpers' nodes as well; they stop soon after
// the searcher does. How soon depends on the threads' timing, so the bound
// stretches on a loaded machine; node_limit_bench holds a quiet one to it.
TEST(Engine, FourThreadsNodeLimit) {
    const TestWorker s = SearchFixture::fresh();
    const ScopedThreads threads(s, 4);
    constexpr std::uint64_t LIMIT = 200000, OVERSHOOT = 100000;
    SearchLimits limits;
    limits.infinite = true;
    limits.nodes = LIMIT;
    const SearchResult result = s.run(start_position(), RepetitionTable{}, limits, SearchListener{});
    EXPECT_NE(result.best, NULL_MOVE);
    EXPECT_GE(result.statistics.total_nodes, LIMIT);
    EXPECT_LT(result.statistics.total_nodes, LIMIT + std::uint64_t(double(OVERSHOOT) * time_scale()));
}

// A timed search on four threads answers with the line of the deepest
// iteration any thread completed: never shallower than the lines it
// reported, and its move is the line's first.
TEST(Engine, FourThreadsTimedSearchAnswersFromTheDeepestLine) {
    const TestWorker s = SearchFixture::fresh();
    const ScopedThreads threads(s, 4);
    const struct {
        const char* fen;
        std::int64_t ms;
    } cases[] = {
        {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 300},
        {"8/5pk1/6p1/8/3R4/6P1/r4PK1/8 w - - 0 40", 300},
        {"r2q1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP2BPPP/R2Q1RK1 w - - 0 10", 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fen);
        const Board b = fen(c.fen);
        int reported = 0;
        SearchListener listener;
        listener.iteration_done = [&](const IterationReport& r) { reported = std::max(reported, r.depth); };
        const SearchResult result = search_for(s, b, MAX_SEARCH_DEPTH, c.ms, listener);
        ASSERT_FALSE(result.pv.empty());
        EXPECT_EQ(bits_of(result.best), bits_of(result.pv.at(0)));
        EXPECT_GE(result.depth, reported);
        Board line = b;
        for (Move m : result.pv) {
            ASSERT_TRUE(find_generated_move(line, m, true).has_value());
            apply(line, m);
        }
    }
}

// Waits until the helpers' nodes stand still: each has then completed the
// depth limit and ended its search. At most a minute.
void wait_for_helpers(const TestWorker& s) {
    std::uint64_t before = s.progress().nodes;
    for (int i = 0; i < 300; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const std::uint64_t now = s.progress().nodes;
        if (now == before) return;
        before = now;
    }
}

// A search to a fixed depth on four threads ends when any thread has
// completed that depth, whichever helper's pattern skips it: the answer is
// a line of exactly that depth, and the last thinking line shows it. Where
// the searcher waits before its last iteration until the helpers are done,
// it never begins that iteration: a helper's line answers.
TEST(Engine, FourThreadsFixedDepthAnswersAtThatDepth) {
    const TestWorker s = SearchFixture::fresh();
    const ScopedThreads threads(s, 4);
    const struct {
        const char* fen;
        int depth;
        bool helpers_first;  // the searcher waits in its report of the depth before the last
    } cases[] = {
        {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 6, false},
        {"8/5pk1/6p1/8/3R4/6P1/r4PK1/8 w - - 0 40", 9, false},
        {"8/8/1p2k3/p1p5/P1P2K2/1P6/8/8 w - - 0 50", 17, false},
        {"r2q1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP2BPPP/R2Q1RK1 w - - 0 10", 1, false},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 5, true},
        {"8/8/1p2k3/p1p5/P1P2K2/1P6/8/8 w - - 0 50", 11, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fen);
        s.reset();
        const Board b = fen(c.fen);
        IterationReport last;
        SearchListener listener;
        listener.iteration_done = [&](const IterationReport& r) {
            last = r;
            if (c.helpers_first && r.depth == c.depth - 1) wait_for_helpers(s);
        };
        const SearchResult result = search_for(s, b, c.depth, NO_DEADLINE, listener);
        EXPECT_EQ(result.depth, c.depth);
        EXPECT_FALSE(result.stopped);
        EXPECT_EQ(last.depth, c.depth);
        EXPECT_EQ(last.score, result.score);
        ASSERT_FALSE(result.pv.empty());
        ASSERT_EQ(last.pv.count, result.pv.count);
        EXPECT_TRUE(std::equal(result.pv.begin(), result.pv.end(), last.pv.begin(),
                               [](Move x, Move y) { return bits_of(x) == bits_of(y); }));
        EXPECT_EQ(bits_of(result.best), bits_of(result.pv.at(0)));
        if (c.helpers_first) {
            EXPECT_LT(s.progress().depth, c.depth);
        }
    }
}

// Positions with few moves, checks, promotions and repetitions: four threads
// always name a legal move, and none where there is none.
TEST(Engine, FourThreadsPlayLegalMoves) {
    const TestWorker s = SearchFixture::fresh();
    const ScopedThreads threads(s, 4);
    const char* positions[] = {
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
        "4k3/8/8/8/8/8/4q3/4K3 w - - 0 1",
        "8/8/8/8/8/5k2/5p2/5K2 w - - 0 1",
        "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1",
        "8/5pk1/6p1/8/3R4/6P1/r4PK1/8 w - - 0 40",
    };
    for (const char* position : positions) {
        SCOPED_TRACE(position);
        s.reset();
        const Board b = fen(position);
        const SearchResult result = search_for(s, b, 7);
        if (count_legal_moves(b) == 0) {
            EXPECT_EQ(result.best, NULL_MOVE);
        } else {
            EXPECT_TRUE(find_generated_move(b, result.best, true).has_value());
        }
    }
}

// Waits, at most limit_ms, until the nodes of every thread stand still for
// a tenth of a second; returns the milliseconds since since_ms, or -1 if
// they never did.
std::int64_t ms_until_nodes_stand_still(const TestWorker& s, std::uint64_t since_ms, std::int64_t limit_ms) {
    std::uint64_t before = s.progress().nodes;
    while (std::int64_t(now_ms() - since_ms) < limit_ms) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const std::uint64_t now = s.progress().nodes;
        if (now == before) return std::int64_t(now_ms() - since_ms) - 100;
        before = now;
    }
    return -1;
}

// The helpers search within the whole limits of the search. Restricted root
// moves: every line a thread completed begins with one of them, so the move
// is one of them whichever thread's line answers.
TEST(Engine, HelpersKeepToTheRootMoves) {
    const TestWorker s = SearchFixture::fresh();
    const ScopedThreads threads(s, 4);
    const Board b = start_position();
    SearchLimits limits;
    limits.infinite = true;
    limits.depth = 8;
    for (const char* move : {"a2a3", "h2h3"}) limits.root_moves.push(from_coordinate(b, move));
    const SearchResult result = s.run(b, RepetitionTable{}, limits);
    EXPECT_TRUE(limits.allows_root_move(result.best)) << to_coordinate(result.best);
    for (std::size_t i = 1; i < SearcherAccess::workers(s.engine); ++i) {
        SCOPED_TRACE(i);
        const MoveList& line = SearcherAccess::last_line(SearcherAccess::worker(s.engine, i));
        ASSERT_FALSE(line.empty());
        EXPECT_TRUE(limits.allows_root_move(line.at(0))) << to_coordinate(line.at(0));
    }
}

// The helpers keep to the node limit and to the clock by themselves: while
// the main thread waits in its first report, the helpers search until all
// threads' nodes reach the limit, or until the allotment of a clock with
// moves to go is spent, and then stop.
TEST(Engine, HelpersKeepToTheNodeLimitAndTheClock) {
    const TestWorker s = SearchFixture::fresh();
    const ScopedThreads threads(s, 4);
    const Board b = fen("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
    const double scale = time_scale();
    {
        SCOPED_TRACE("node limit");
        constexpr std::uint64_t LIMIT = 300000, OVERSHOOT = 100000;
        SearchLimits limits;
        limits.infinite = true;
        limits.nodes = LIMIT;
        std::uint64_t still = 0;
        std::int64_t waited = -1;
        SearchListener listener;
        listener.iteration_done = [&](const IterationReport& r) {
            if (r.depth != 1) return;
            waited = ms_until_nodes_stand_still(s, now_ms(), std::int64_t(5000 * scale));
            still = s.progress().nodes;
        };
        s.run(b, RepetitionTable{}, limits, listener);
        EXPECT_GE(waited, 0);
        EXPECT_GE(still, LIMIT);
        EXPECT_LT(still, LIMIT + std::uint64_t(double(OVERSHOOT) * scale));
    }
    {
        SCOPED_TRACE("moves to go");
        TimeControl clock;
        clock.set_interface_clock(10000, 0, 20);
        SearchLimits limits;
        limits.time_ms = clock.allotment(DEFAULT_MOVE_OVERHEAD_MS);
        ASSERT_GE(limits.time_ms, 200);
        ASSERT_LE(limits.time_ms, 1000);
        std::int64_t waited = -1;
        std::uint64_t start = 0;
        SearchListener listener;
        listener.iteration_done = [&](const IterationReport& r) {
            if (r.depth == 1) waited = ms_until_nodes_stand_still(s, start, std::int64_t(5000 * scale));
        };
        start = now_ms();
        s.run(b, RepetitionTable{}, limits, listener);
        EXPECT_GE(waited, limits.time_ms - 50);
        EXPECT_LT(waited, limits.time_ms + std::int64_t(1000 * scale));
    }
}

// The threads sleep between searches and are woken for each: many searches
// in a row, stopped or not, on thread counts changed between them, each end
// once with a legal move.
TEST(Engine, ThreadPoolRunsSearchAfterSearch) {
    Engine engine;
    const Board b = fen("r2q1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP2BPPP/R2Q1RK1 w - - 0 10");
    const int counts[] = {8, 8, 1, 16, 3, 9};
    for (int round = 0; round < 4; ++round) {
        for (int threads : counts) {
            SCOPED_TRACE(threads);
            ASSERT_TRUE(engine.set_threads(threads));
            EXPECT_EQ(engine.threads(), threads);
            for (bool stopped : {false, true}) {
                SearchRecord record;
                SearchLimits limits;
                limits.infinite = true;
                limits.depth = stopped ? MAX_SEARCH_DEPTH : 4;
                engine.set_position(b, RepetitionTable{});
                engine.go(limits, record.listener());
                if (stopped) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(round * 5));
                    engine.stop();
                }
                engine.wait();
                EXPECT_FALSE(engine.searching());
                EXPECT_EQ(record.ends, 1);
                EXPECT_EQ(record.result.stopped, stopped);
                EXPECT_TRUE(find_generated_move(b, record.result.best, true).has_value());
            }
        }
    }
    EXPECT_FALSE(engine.set_threads(0));
    EXPECT_FALSE(engine.set_threads(MAX_THREADS + 1));
    EXPECT_EQ(engine.threads(), 9);
}

// An engine destroyed while its threads search stops them, reports the end
// once and joins them.
TEST(Engine, DestroyedMidSearch) {
    for (int wait_ms : {0, 30}) {
        SCOPED_TRACE(wait_ms);
        SearchRecord record;
        {
            Engine engine;
            ASSERT_TRUE(engine.set_threads(8));
            SearchLimits limits;
            limits.infinite = true;
            engine.set_position(start_position(), RepetitionTable{});
            engine.go(limits, record.listener());
            std::this_thread::sleep_for(std::chrono::milliseconds(wait_ms));
        }
        EXPECT_EQ(record.ends, 1);
        EXPECT_TRUE(record.result.stopped);
        EXPECT_NE(record.result.best, NULL_MOVE);
    }
}

}  // namespace
