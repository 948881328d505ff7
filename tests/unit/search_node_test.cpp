#include <gtest/gtest.h>

#include <string>

#include "board/apply.hpp"
#include "movegen/genmoves.hpp"
#include "notation/notation.hpp"
#include "search/hash_memory.hpp"
#include "search_fixture.hpp"

namespace {

bool is_legal(const Board& b, Move m) {
    if (m == NULL_MOVE) return false;
    return find_generated_move(b, m, true).has_value();
}

// Mates for either side and against the side to move, found at a small
// depth (and extra_depth more) and announced in plies.
void expect_mates_solved(const std::string& label, int extra_depth = 0) {
    const struct {
        const char* name;
        const char* fen;
        int depth;
        const char* first_move;
        int score;
        const char* announced;
    } cases[] = {
        {"back rank mate in one", "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", 2, "a1a8", MATE - 1, " +Mate 1"},
        {"Black mates in one", "1r4k1/8/8/8/8/8/5PPP/6K1 b - - 0 1", 2, "b8b1", MATE - 1, " +Mate 1"},
        {"mate in two with a rook sacrifice", "kbK5/pp6/1P6/8/8/8/8/R7 w - - 0 1", 4, "a1a6", MATE - 3, " +Mate 3"},
        {"mate in three, king hunt", "r1b1kb1r/pppp1ppp/5q2/4n3/3KP3/2N3PN/PPP4P/R1BQ1B1R b kq - 0 1", 4, "f8c5",
         MATE - 5, " +Mate 5"},
        {"mated in one whatever White plays", "7k/8/8/8/8/Pr6/r7/7K w - - 0 1", 3, nullptr, 2 - MATE, " -Mate 2"},
    };
    for (const auto& c : cases) {
        const TestWorker s = SearchFixture::fresh();
        const Board b = fen(c.fen);
        std::string thinking;
        SearchListener listener;
        listener.iteration_done = [&](const IterationReport& r) { thinking += thinking_line(b, r, CONSOLE_OUTPUT); };
        const SearchResult result = search_for(s, b, c.depth + extra_depth, NO_DEADLINE, listener);
        EXPECT_EQ(result.score, c.score) << label << c.name;
        ASSERT_FALSE(result.pv.empty()) << label << c.name;
        if (c.first_move) {
            EXPECT_EQ(to_coordinate(result.best), c.first_move) << label << c.name;
        }
        EXPECT_NE(thinking.find(c.announced), std::string::npos) << label << c.name;
    }
}

TEST(SearchNode, SolvesMates) { expect_mates_solved(""); }

// Tables of other sizes, powers of two or not, find the same mates; a new
// table starts empty, and so does one given its own size again.
TEST(SearchNode, SolvesMatesWithOtherTableSizes) {
    const TestWorker s = SearchFixture::fresh();
    const Board b = fen("kbK5/pp6/1P6/8/8/8/8/R7 w - - 0 1");
    for (std::uint64_t megabytes : {1u, 7u, 64u, 160u, 160u}) {
        const std::string label = std::to_string(megabytes) + " MB: ";
        search_for(s, b, 3);
        TransTableCounters counters;
        ASSERT_TRUE(s.trans_table.probe(b.hash, counters).hit) << label;

        const std::optional<HashSizes> sizes = hash_sizes_for(megabytes, table_memory_limit());
        ASSERT_TRUE(sizes && s.engine.resize_tables(*sizes)) << label;
        EXPECT_TRUE(s.engine.table_sizes() == *sizes) << label;
        EXPECT_FALSE(s.trans_table.probe(b.hash, counters).hit) << label;
        expect_mates_solved(label);
    }
    ASSERT_TRUE(s.engine.resize_tables(HashSizes{}));
}

// Four threads find the same mates, in the start-up table and in one resized
// under the helpers, whose pawn tables follow the main worker's. They search
// two plies deeper: at the smallest depth a mate rests on one extension, and
// a helper's entries in a crowded table can take it away on a loaded machine.
TEST(SearchNode, SolvesMatesOnFourThreads) {
    const TestWorker s = SearchFixture::fresh();
    const ScopedThreads threads(s, 4);
    expect_mates_solved("4 threads: ", 2);

    const std::optional<HashSizes> small = hash_sizes_for(1, table_memory_limit());
    ASSERT_TRUE(small && s.engine.resize_tables(*small));
    for (std::size_t i = 1; i < SearcherAccess::workers(s.engine); ++i)
        EXPECT_EQ(SearcherAccess::eval_state(SearcherAccess::worker(s.engine, i)).pawns.slots_per_colour(),
                  helper_pawn_slots(small->pawn_table_slots));
    expect_mates_solved("4 threads, 1 MB: ", 2);
    ASSERT_TRUE(s.engine.resize_tables(HashSizes{}));
}

// Taking the knight stalemates; the rook mates instead.
TEST(SearchNode, AvoidsTheStalemateTrap) {
    const TestWorker s = SearchFixture::fresh();
    const Board b = fen("k7/p1K5/P7/8/8/8/7R/7n w - - 0 1");
    const Move m = search_for(s, b, 4).best;
    EXPECT_NE(to_coordinate(m), "h2h1");
    Board after = b;
    ASSERT_TRUE(apply(after, m));
    EXPECT_FALSE(count_legal_moves(after) == 0 && !in_check(after, after.side_to_move()));
}

// The node body's own ends: checkmate counts from the root, stalemate and
// the draws score 0.
TEST(SearchNode, TerminalAndDrawnNodes) {
    const struct {
        const char* name;
        const char* fen;
        int ply;
        int expected;
    } cases[] = {
        {"checkmated at ply 3", "R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1", 3, 3 - MATE},
        {"stalemate", "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", 1, 0},
        {"hundredth ply without capture or pawn move", "4k3/8/8/8/8/8/8/QQ2K3 w - - 100 80", 1, 0},
        {"clock beyond a hundred", "4k3/8/8/8/8/8/8/QQ2K3 w - - 140 80", 1, 0},
    };
    for (const auto& c : cases) {
        const TestWorker s = SearchFixture::fresh();
        MoveList pv;
        EXPECT_EQ(s.tree.search(fen(c.fen), 2, c.ply, pv, -30000, 30000, true), c.expected) << c.name;
        EXPECT_EQ(s.tree.rt.size(), 0u) << c.name;
    }
}

TEST(SearchNode, NinetyNinthPlyIsNoDraw) {
    const TestWorker s = SearchFixture::fresh();
    MoveList pv;
    EXPECT_GT(s.tree.search(fen("4k3/8/8/8/8/8/4P3/QQ2K3 w - - 99 80"), 2, 1, pv, -30000, 30000, true), 1000);
}

// A position twice on the game record is a draw the first time the search
// meets it again; once on the record it is not.
TEST(SearchNode, ThreefoldRepetitionScoresZero) {
    const Board b = fen("4k3/8/8/8/8/8/8/QQ2K3 w - - 0 1");
    for (int recorded : {1, 2}) {
        const TestWorker s = SearchFixture::fresh();
        for (int i = 0; i < recorded; ++i) s.tree.rt.record_position(b);
        MoveList pv;
        const int v = s.tree.search(b, 2, 1, pv, -30000, 30000, true);
        if (recorded == 2) {
            EXPECT_EQ(v, 0);
        } else {
            EXPECT_GT(v, 1000);
        }
        EXPECT_EQ(s.tree.rt.count(b), recorded);
    }
}

// A side far behind steers into a repetition: the position after its check
// has occurred twice, so the check draws.
TEST(SearchNode, LosingSideTakesTheRepetition) {
    const TestWorker s = SearchFixture::fresh();
    const Board b = fen("6k1/5pp1/8/2q5/1r6/r7/5PPP/3Q2K1 w - - 0 1");
    Board repeated = b;
    ASSERT_TRUE(apply(repeated, from_coordinate(b, "d1d8")));
    s.tree.rt.record_position(repeated);
    s.tree.rt.record_position(repeated);
    MoveList pv;
    const int v = s.iterate(b, 4, pv);
    EXPECT_EQ(to_coordinate(pv.at(0)), "d1d8");
    EXPECT_EQ(v, 0);
}

TEST(SearchNode, OnlyMoveIsPlayed) {
    for (int fixed_time : {-1, 1 << 20}) {
        const TestWorker s = SearchFixture::fresh();
        const Board b = fen("k7/8/8/8/8/8/1r6/K7 w - - 0 1");
        EXPECT_EQ(to_coordinate(search_for(s, b, 5, fixed_time).best), "a1b2") << fixed_time;
    }
}

// A mate stored at one ply keeps its distance from the node when read back
// at another.
TEST(SearchNode, MateScoreThroughTheTable) {
    EXPECT_EQ(score_to_table(-MATE + 5, 3), -MATE + 2);
    EXPECT_EQ(score_from_table(-MATE + 2, 1), -MATE + 3);
    EXPECT_EQ(score_from_table(score_to_table(MATE - 7, 4), 2), MATE - 5);
    EXPECT_EQ(score_to_table(350, 9), 350);

    const TestWorker s = SearchFixture::fresh();
    const Board b = fen("kbK5/pp6/1P6/8/8/8/8/R7 w - - 0 1");
    MoveList pv;
    ASSERT_EQ(s.tree.search(b, 3, 0, pv, -30000, 30000, false), MATE - 3);
    const std::uint64_t nodes = s.tree.nodes, hits = s.tree.counters.table.hits;
    MoveList again;
    EXPECT_EQ(s.tree.search(b, 3, 2, again, -30000, 30000, false), MATE - 5);
    EXPECT_EQ(s.tree.nodes, nodes);
    EXPECT_EQ(s.tree.counters.table.hits, hits + 1);
    ASSERT_FALSE(again.empty());
    EXPECT_EQ(to_coordinate(again.at(0)), "a1a6");
    EXPECT_EQ(s.tree.rt.size(), 0u);
}

TEST(SearchNode, HistoryIncrementIsCapped) {
    EXPECT_EQ(history_increment(0), 1u);
    EXPECT_EQ(history_increment(10), 1024u);
    EXPECT_EQ(history_increment(31), std::uint64_t{1} << 31);
    EXPECT_EQ(history_increment(64), std::uint64_t{1} << 31);
    EXPECT_EQ(history_increment(120), std::uint64_t{1} << 31);
    EXPECT_EQ(history_increment(-3), 1u);
}

// The search copies positions and takes back every path entry: the game
// board, its key and the repetition table are as they were, after a full
// search and after one the clock cut short.
TEST(SearchNode, SearchLeavesTheGameAlone) {
    Board b = start_position();
    const TestWorker s = SearchFixture::fresh();
    for (const char* text : {"e2e4", "e7e5", "g1f3", "b8c6", "f1b5"}) {
        ASSERT_TRUE(apply(b, from_coordinate(b, text)));
        s.tree.rt.record_position(b);
    }
    for (int fixed_time : {1 << 20, 30}) {
        const std::string fen_before = to_fen(b);
        const std::uint64_t hash_before = b.hash;
        const RepetitionTable rt_before = s.tree.rt;
        const Move m = fixed_time == 30 ? search_for(s, b, MAX_SEARCH_DEPTH, 30).best : search_for(s, b, 6).best;
        EXPECT_TRUE(is_legal(b, m)) << fixed_time;
        EXPECT_EQ(to_fen(b), fen_before);
        EXPECT_EQ(b.hash, hash_before);
        EXPECT_EQ(b.compute_hash(), hash_before);
        EXPECT_TRUE(s.tree.rt == rt_before);
        EXPECT_EQ(s.tree.rt.size(), 5u);
    }
}

}  // namespace
