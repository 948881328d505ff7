#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "board/apply.hpp"
#include "movegen/genmoves.hpp"
#include "notation/notation.hpp"
#include "search/engine.hpp"
#include "search/time_control.hpp"
#include "search_fixture.hpp"

namespace {

// The fixture's engine with the Selective Search setting as asked for one
// test; back to the default search at the end of it.
struct ScopedSearch {
    Engine& engine;
    ScopedSearch(const TestWorker& s, bool selective) : engine(s.engine) {
        SearchSettings settings;
        settings.selective = selective;
        engine.set_settings(settings);
    }
    ~ScopedSearch() { engine.set_settings(SearchSettings{}); }
};

constexpr bool BOTH_SEARCHES[] = {false, true};

std::string search_name(bool selective) { return selective ? "selective search: " : "default search: "; }

// Every move of the line is legal where it is played.
bool line_is_legal(Board b, const MoveList& pv) {
    for (Move m : pv) {
        const std::optional<Move> found = find_generated_move(b, m, true);
        if (!found) return false;
        apply(b, *found);
    }
    return true;
}

// Mates for either side, sacrifices and quiet first moves among them, and a
// side mated whatever it plays: each search finds the mate and its distance.
// The selective search reduces a quiet sacrifice, so it gets more depth.
TEST(SelectiveSearch, MatesUnderBothSearches) {
    const struct {
        const char* name;
        const char* fen;
        int depth[2];  // the default search's, the selective search's
        const char* first_move;
        int score;
    } cases[] = {
        {"back rank mate in one", "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", {2, 4}, "a1a8", MATE - 1},
        {"rook mate in one with the kings", "8/8/8/8/8/6k1/4r3/6K1 b - - 0 1", {2, 4}, "e2e1", MATE - 1},
        {"mate in two with a rook sacrifice", "kbK5/pp6/1P6/8/8/8/8/R7 w - - 0 1", {4, 16}, "a1a6", MATE - 3},
        {"mate in two, queen sacrifice",
         "2rr3k/pp3pp1/1nnqbN1p/3pN3/2pP4/2P3Q1/PPB4P/R4RK1 w - - 0 1",
         {4, 20},
         "g3g6",
         MATE - 3},
        {"mate in two, knight check",
         "r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq - 1 1",
         {4, 16},
         "d5f6",
         MATE - 3},
        {"Black mates in two", "6k1/pp4p1/2p5/2bp4/8/P5Pb/1P3rrP/2BRRN1K b - - 0 1", {4, 16}, "g2g1", MATE - 3},
        {"mate in three, king hunt",
         "r1b1kb1r/pppp1ppp/5q2/4n3/3KP3/2N3PN/PPP4P/R1BQ1B1R b kq - 0 1",
         {4, 16},
         "f8c5",
         MATE - 5},
        {"mate in four, queen sacrifice on a guarded king",
         "r3r1k1/pp1q1pp1/4b1p1/3p2B1/3Q1R2/8/PPP3PP/4R1K1 w - - 0 1",
         {6, 16},
         "d4g7",
         MATE - 7},
        {"mated in one whatever White plays", "7k/8/8/8/8/Pr6/r7/7K w - - 0 1", {3, 6}, nullptr, 2 - MATE},
    };
    for (const bool selective : BOTH_SEARCHES) {
        for (const auto& c : cases) {
            const TestWorker s = SearchFixture::fresh();
            const ScopedSearch search(s, selective);
            const Board b = fen(c.fen);
            const SearchResult result = search_for(s, b, c.depth[selective ? 1 : 0]);
            EXPECT_EQ(result.score, c.score) << search_name(selective) << c.name;
            EXPECT_TRUE(line_is_legal(b, result.pv)) << search_name(selective) << c.name;
            if (c.first_move) {
                EXPECT_EQ(to_coordinate(result.best), c.first_move) << search_name(selective) << c.name;
            }
        }
    }
}

// Every position of the perft suite, searched to a few depths by either
// search: the move and the whole line are legal.
TEST(SelectiveSearch, LegalMovesFromThePerftSuite) {
    std::ifstream in(std::string(TEST_DATA_DIR) + "/perft.epd");
    ASSERT_TRUE(in);
    std::vector<std::string> positions;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string fields[4], field;
        for (std::string& f : fields) words >> f;
        if (fields[3].empty()) continue;
        positions.push_back(fields[0] + ' ' + fields[1] + ' ' + fields[2] + ' ' + fields[3] + " 0 1");
    }
    ASSERT_GT(positions.size(), 10u);
    for (const bool selective : BOTH_SEARCHES) {
        for (const std::string& position : positions) {
            for (const int depth : {1, 2, 5}) {
                const TestWorker s = SearchFixture::fresh();
                const ScopedSearch search(s, selective);
                const Board b = fen(position);
                const SearchResult result = search_for(s, b, depth);
                const std::string where = search_name(selective) + position + " depth " + std::to_string(depth);
                if (count_legal_moves(b) == 0) {
                    EXPECT_EQ(result.best, NULL_MOVE) << where;
                    continue;
                }
                EXPECT_TRUE(find_generated_move(b, result.best, true).has_value()) << where;
                ASSERT_FALSE(result.pv.empty()) << where;
                EXPECT_EQ(result.pv.at(0), result.best) << where;
                EXPECT_TRUE(line_is_legal(b, result.pv)) << where;
            }
        }
    }
}

// The edges of a search under either one: no move to play (mate,
// stalemate), one move only, a fifty-move count about to end the game, and
// a root restricted to one move that is not the best.
TEST(SelectiveSearch, EdgePositionsUnderBothSearches) {
    const struct {
        const char* name;
        const char* fen;
        const char* move;  // nullptr: none to play
    } cases[] = {
        {"checkmated", "R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1", nullptr},
        {"stalemated", "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", nullptr},
        {"one legal move", "k7/8/8/8/8/8/1r6/K7 w - - 0 1", "a1b2"},
        {"takes the queen, the only move, on the last ply before the fifty-move draw",
         "4k3/8/8/8/8/8/4q3/4K3 w - - 99 80", "e1e2"},
        {"bare kings", "8/8/4k3/8/8/3K4/8/8 w - - 0 1", ""},
        {"stalemated by a pawn and the king", "8/8/8/8/8/5k2/5p2/5K2 w - - 0 1", nullptr},
    };
    for (const bool selective : BOTH_SEARCHES) {
        for (const auto& c : cases) {
            for (const int depth : {1, 6}) {
                const TestWorker s = SearchFixture::fresh();
                const ScopedSearch search(s, selective);
                const Board b = fen(c.fen);
                const SearchResult result = search_for(s, b, depth);
                const std::string where = search_name(selective) + c.name + " depth " + std::to_string(depth);
                if (!c.move) {
                    EXPECT_EQ(result.best, NULL_MOVE) << where;
                    continue;
                }
                EXPECT_TRUE(find_generated_move(b, result.best, true).has_value()) << where;
                if (*c.move) {
                    EXPECT_EQ(to_coordinate(result.best), c.move) << where;
                }
            }
        }
        // A root restricted to a quiet move keeps to it, in a position
        // where a capture wins.
        const TestWorker s = SearchFixture::fresh();
        const ScopedSearch search(s, selective);
        const Board b = fen("4k3/8/8/8/3q4/8/8/3RK3 w - - 0 1");
        SearchLimits limits;
        limits.infinite = true;
        limits.depth = 6;
        limits.root_moves.push(*legal_move_from_coordinate(b, "e1e2"));
        const SearchResult result = s.run(b, RepetitionTable{}, limits);
        EXPECT_EQ(to_coordinate(result.best), "e1e2") << search_name(selective);
    }
}

// The counters of the statistics block that belong to the selective
// search stay 0 in the default one.
TEST(SelectiveSearch, ReductionCountersOnlyInTheSelectiveSearch) {
    const Board b = fen("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
    for (const bool selective : BOTH_SEARCHES) {
        const TestWorker s = SearchFixture::fresh();
        const ScopedSearch search(s, selective);
        const SearchResult result = search_for(s, b, 7);
        if (selective) {
            EXPECT_GT(result.statistics.lmr_count, 0u);
        } else {
            EXPECT_EQ(result.statistics.lmr_count, 0u);
            EXPECT_EQ(result.statistics.rzr_count, 0u);
        }
    }
}

// A search stopped within an iteration whose root search had already found
// a better move than the last iteration's plays that move. The positions
// are searched once to a depth; each iteration that ended with another move
// than the one before is then stopped, in runs of the same search, at node
// limits spread over it. A stopped run plays either the last iteration's
// move, its depth the last one's, or a new move at the stopped iteration's
// depth, and its last line shown is of the move played; some runs play the
// new move.
TEST(SelectiveSearch, StoppedIterationPlaysTheBetterMoveItFound) {
    const char* const positions[] = {
        "5r1k/3b2p1/p6p/1pRpR3/1P1P2q1/P4pP1/5QnP/1B4K1 w - - 0 1",
        "2rq1bk1/p4p1p/1p4p1/3b4/3B1Q2/8/P4PpP/3RR1K1 w - - 0 1",
        "r1bq4/1p4kp/3p1n2/p4pB1/2pQ4/8/1P4PP/4RRK1 w - - 0 1",
        "rr4k1/p1pq2pp/Q1n1pn2/2bpp3/4P3/2PP1NN1/PP3PPP/R1B1K2R b KQ - 0 1",
    };
    constexpr int DEPTH = 14;
    constexpr int STOPS = 8;
    // The limit is looked at every thousand nodes or so.
    constexpr std::uint64_t CHECK_SLACK = 4096;
    int changes = 0, played_new = 0;
    for (const char* text : positions) {
        SCOPED_TRACE(text);
        const Board b = fen(text);
        Move best[DEPTH + 1] = {};
        std::uint64_t end[DEPTH + 1] = {};
        {
            const TestWorker s = SearchFixture::fresh();
            const ScopedSearch search(s, true);
            SearchListener listener;
            listener.iteration_done = [&](const IterationReport& r) {
                best[r.depth] = r.pv.at(0);
                end[r.depth] = r.total_nodes;
            };
            search_for(s, b, DEPTH, NO_DEADLINE, listener);
        }
        for (int d = 3; d <= DEPTH; ++d) {
            if (end[d] == 0 || end[d - 1] == 0 || best[d] == best[d - 1]) continue;
            ++changes;
            for (int k = 1; k < STOPS; ++k) {
                const std::uint64_t limit = end[d - 1] + (end[d] - end[d - 1]) * std::uint64_t(k) / STOPS;
                if (limit + CHECK_SLACK > end[d]) continue;
                const TestWorker s = SearchFixture::fresh();
                const ScopedSearch search(s, true);
                SearchLimits limits;
                limits.infinite = true;
                limits.depth = DEPTH;
                limits.nodes = limit;
                IterationReport last;
                SearchListener listener;
                listener.iteration_done = [&last](const IterationReport& r) { last = r; };
                const SearchResult result = s.run(b, RepetitionTable{}, limits, listener);
                SCOPED_TRACE("depth " + std::to_string(d) + ", stopped at " + std::to_string(limit) + " nodes");
                EXPECT_TRUE(find_generated_move(b, result.best, true).has_value());
                // The last line shown is of the move played.
                ASSERT_FALSE(last.pv.empty());
                EXPECT_EQ(to_coordinate(last.pv.at(0)), to_coordinate(result.best));
                EXPECT_EQ(last.depth, result.depth);
                if (result.depth == d) {
                    EXPECT_NE(to_coordinate(result.best), to_coordinate(best[d - 1]));
                    ++played_new;
                } else {
                    EXPECT_EQ(result.depth, d - 1);
                    EXPECT_EQ(to_coordinate(result.best), to_coordinate(best[d - 1]));
                }
            }
        }
    }
    EXPECT_GT(changes, 0) << "no search of these positions changed its move";
    EXPECT_GT(played_new, 0) << "no stopped search played the move its last iteration had found";
}

// The setting changed during a search applies from the next one: the
// running search goes on with the one it began with, either way.
TEST(SelectiveSearch, SettingChangedDuringASearchAppliesToTheNext) {
    const Board b = fen("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
    for (const bool selective_first : BOTH_SEARCHES) {
        const TestWorker s = SearchFixture::fresh();
        const ScopedSearch search(s, selective_first);
        SearchLimits limits;
        limits.infinite = true;
        SearchResult first;
        std::atomic<int> iterations{0};
        SearchListener listener;
        listener.iteration_done = [&iterations](const IterationReport&) { ++iterations; };
        listener.search_done = [&first](const SearchResult& r) { first = r; };
        s.engine.set_position(b, RepetitionTable{});
        s.engine.go(limits, std::move(listener));
        SearchSettings other;
        other.selective = !selective_first;
        s.engine.set_settings(other);
        // Stopped once a few iterations are done, however slow the machine.
        while (iterations < 5) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        s.engine.stop();
        s.engine.wait();
        EXPECT_TRUE(find_generated_move(b, first.best, true).has_value());
        EXPECT_EQ(first.statistics.lmr_count > 0, selective_first);
        const SearchResult second = search_for(s, b, 6);
        EXPECT_EQ(second.statistics.lmr_count > 0, !selective_first);
    }
}

// Four threads of the selective search play legal moves and stop when told.
TEST(SelectiveSearch, FourThreadsPlayLegalMoves) {
    const TestWorker s = SearchFixture::fresh();
    const ScopedThreads threads(s, 4);
    const ScopedSearch search(s, true);
    const char* positions[] = {
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
        "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1",
        "8/5pk1/6p1/8/3R4/6P1/r4PK1/8 w - - 0 40",
    };
    for (const char* position : positions) {
        SCOPED_TRACE(position);
        s.reset();
        const Board b = fen(position);
        const SearchResult result = search_for(s, b, 9);
        if (count_legal_moves(b) == 0) {
            EXPECT_EQ(result.best, NULL_MOVE);
        } else {
            EXPECT_TRUE(find_generated_move(b, result.best, true).has_value());
            EXPECT_TRUE(line_is_legal(b, result.pv));
        }
    }
}

// The selective search's clock: a soft limit no larger than the hard one,
// both within the clock and none below the reserve; the increment raises
// the soft limit, and a fixed time per move or an unset clock gives none.
TEST(SelectiveClock, SoftAndHardLimits) {
    const struct {
        std::int64_t time, increment, moves_to_go;
    } clocks[] = {
        {10000, 100, 0}, {2000, 20, 0}, {300000, 0, 0}, {60000, 0, 40}, {5000, 0, 1}, {150, 0, 0},
    };
    for (const auto& c : clocks) {
        const TimeControl::SoftHard limits = selective_clock(c.time, c.increment, c.moves_to_go, 0);
        const std::string where = std::to_string(c.time) + "+" + std::to_string(c.increment);
        EXPECT_GE(limits.soft_ms, 1) << where;
        EXPECT_LE(limits.soft_ms, limits.hard_ms) << where;
        EXPECT_LT(limits.hard_ms, c.time - 100) << where;
        if (limits.soft_ms < limits.hard_ms) {
            EXPECT_GT(selective_clock(c.time, c.increment + 100, c.moves_to_go, 0).soft_ms, limits.soft_ms) << where;
        }
    }
    EXPECT_EQ(selective_clock(100, 1000, 0, 0).hard_ms, 0);
    EXPECT_EQ(selective_clock(100, 1000, 0, 50).hard_ms, 0);
    TimeControl fixed;
    fixed.set_fixed_time(500);
    EXPECT_EQ(fixed.selective_limits(0).hard_ms, 0);
    TimeControl unset;
    unset.set_level(40, 0, 0);
    unset.time_remaining = -1;
    EXPECT_EQ(unset.selective_limits(0).hard_ms, 0);
}

// Move Overhead comes off both limits, under UCI's clock and xboard's level
// alike; an overhead beyond a limit leaves a millisecond, never 0, which
// would mean no limit at all.
TEST(SelectiveClock, LimitsLessTheOverhead) {
    TimeControl uci;
    uci.set_interface_clock(60000, 500, 0);
    TimeControl level;
    level.set_level(0, 120000, 2);
    for (const TimeControl& tc : {uci, level}) {
        const TimeControl::SoftHard plain = tc.selective_limits(0);
        ASSERT_GT(plain.soft_ms, 300);
        const TimeControl::SoftHard less = tc.selective_limits(300);
        EXPECT_EQ(less.soft_ms, plain.soft_ms - 300);
        EXPECT_EQ(less.hard_ms, plain.hard_ms - 300);
        const TimeControl::SoftHard all = tc.selective_limits(plain.hard_ms + 1000);
        EXPECT_EQ(all.soft_ms, 1);
        EXPECT_EQ(all.hard_ms, 1);
    }
}

}  // namespace
