#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "notation/notation.hpp"
#include "search/time_control.hpp"
#include "search_fixture.hpp"
#include "util/platform.hpp"

namespace {

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A parallel search's counters are its threads' added up, every count of
// them; its time is one thread's, since the threads search side by side.
TEST(SearchStatistics, AddsEveryCountButNotTheTime) {
    static_assert(sizeof(SearchStatistics) % sizeof(std::uint64_t) == 0);
    constexpr std::size_t WORDS = sizeof(SearchStatistics) / sizeof(std::uint64_t);
    const auto words = [](const SearchStatistics& s) {
        std::vector<std::uint64_t> w(WORDS);
        std::memcpy(w.data(), &s, sizeof s);
        return w;
    };
    SearchStatistics one, two;
    std::vector<std::uint64_t> ones(WORDS), twos(WORDS);
    for (std::size_t i = 0; i < WORDS; ++i) {
        ones[i] = i + 1;
        twos[i] = 1000 * (i + 1);
    }
    std::memcpy(static_cast<void*>(&one), ones.data(), sizeof one);
    std::memcpy(static_cast<void*>(&two), twos.data(), sizeof two);
    one += two;
    const std::vector<std::uint64_t> sum = words(one);
    const std::size_t time_word = offsetof(SearchStatistics, total_ms) / sizeof(std::uint64_t);
    for (std::size_t i = 0; i < WORDS; ++i) EXPECT_EQ(sum[i], i == time_word ? i + 1 : 1001 * (i + 1)) << "word " << i;
}

// The allotment of one search, from each way of setting the clock.
TEST(SearchDriver, Allotment) {
    const struct {
        const char* name;
        void (*set)(TimeControl&);
        std::int64_t expected;
    } cases[] = {
        {"after NEW: the deadline has passed", [](TimeControl&) {}, -1},
        {"ST 1", [](TimeControl& tc) { tc.set_fixed_time(1000); }, 1000},
        {"LEVEL 40 5 0 and TIME 30000: a forty-fifth",
         [](TimeControl& tc) {
             tc.set_level(40, 5 * 60 * 1000, 0);
             tc.time_remaining = 30000 * 10;
         },
         300000 / 45},
        {"no moves left in the period: a twenty-fifth",
         [](TimeControl& tc) {
             tc.set_level(40, 5 * 60 * 1000, 0);
             tc.moves_remaining = 0;
         },
         300000 / 25},
        {"LEVEL 0 2 12: sudden death with increment", [](TimeControl& tc) { tc.set_level(0, 2 * 60 * 1000, 12); },
         120000 / 25},
        {"LEVEL with time 0 and no TIME: a fixed second", [](TimeControl& tc) { tc.set_level(40, 0, 0); }, 1000},
    };
    for (const auto& c : cases) {
        TimeControl tc;
        c.set(tc);
        EXPECT_EQ(tc.allotment(DEFAULT_MOVE_OVERHEAD_MS), c.expected) << c.name;
    }
}

TEST(SearchDriver, ChargingTheClock) {
    TimeControl tc;
    tc.set_level(40, 5 * 60 * 1000, 0);
    tc.charge(1000);
    EXPECT_EQ(tc.time_remaining, 299000);
    EXPECT_EQ(tc.moves_remaining, 39);
    tc.moves_remaining = 0;
    tc.charge(400000);
    EXPECT_EQ(tc.time_remaining, 0);
    EXPECT_EQ(tc.moves_remaining, 40);
}

// The deadline is the time limit after the start of the search; the depth
// limit caps the search whatever the time.
TEST(SearchDriver, DeadlineAndDepthLimit) {
    const TestWorker s = SearchFixture::fresh();
    const std::uint64_t before = now_ms();
    const SearchResult result = search_for(s, start_position(), 4, 10000);
    const std::uint64_t after = now_ms();
    EXPECT_GE(s.deadline, before + 10000);
    EXPECT_LE(s.deadline, after + 10000);
    EXPECT_GT(s.iter_nodes[4], 0u);
    EXPECT_EQ(s.iter_nodes[5], 0u);
    EXPECT_EQ(result.depth, 4);
    EXPECT_FALSE(result.stopped);
    EXPECT_FALSE(s.tree.aborted);
}

// One generous look at the wall clock: a second's limit takes about a
// second.
TEST(SearchDriver, FixedTimeOnTheWallClock) {
    const TestWorker s = SearchFixture::fresh();
    const std::uint64_t start = now_ms();
    const Move m = search_for(s, start_position(), MAX_SEARCH_DEPTH, 1000).best;
    const std::uint64_t elapsed = now_ms() - start;
    EXPECT_NE(m, NULL_MOVE);
    EXPECT_GE(elapsed, 900u);
    EXPECT_LT(elapsed, 5000u);
}

// Console lines have five number columns, the interface's four: nodes and
// quiescence nodes together, centiseconds instead of seconds.
TEST(SearchDriver, ThinkingOutputLayouts) {
    const struct {
        int mode;
        const char* header;
        const char* line;
    } cases[] = {
        {CONSOLE_OUTPUT, "Ply    Eval    Time     Nodes    QNodes   Principal Variation",
         "[ 0-9]{2}[0-9][ 0-9-]{7}[0-9][ 0-9]{4}[0-9]\\.[0-9]{2}[ 0-9]{9}[0-9][ 0-9]{9}[0-9]   ([^ ]+ )+"},
        {XBOARD_OUTPUT, "Ply    Eval    Time     Nodes   Principal Variation",
         "[ 0-9]{2}[0-9][ 0-9-]{7}[0-9][ 0-9]{7}[0-9][ 0-9]{9}[0-9]   ([^ ]+ )+"},
    };
    for (const auto& c : cases) {
        const TestWorker s = SearchFixture::fresh();
        const std::vector<std::string> lines = lines_of(thinking_of(s, start_position(), 3, c.mode));
        ASSERT_GE(lines.size(), 10u);
        EXPECT_EQ(lines[0], "w:1:0");
        EXPECT_EQ(lines[1], c.header);
        for (std::size_t i = 2; i < 5; ++i) {
            EXPECT_TRUE(std::regex_match(lines[i], std::regex(c.line))) << lines[i];
            EXPECT_EQ(lines[i].substr(0, 3), "  " + std::to_string(i - 1));
        }
        EXPECT_EQ(lines[5], "");
        EXPECT_TRUE(std::regex_match(lines[6], std::regex("pv hist: ([0-9]+\\.[0-9]{2}% ){10}"))) << lines[6];
        EXPECT_TRUE(std::regex_match(lines[7], std::regex("qpv hist: ([0-9]+\\.[0-9]{2}% ){10}"))) << lines[7];
        EXPECT_TRUE(std::regex_match(lines[8],
                                     std::regex("tt hit rate [0-9]+\\.[0-9]{2}%, coll rate [0-9]+\\.[0-9]{2}%, ph hit "
                                                "[0-9]+\\.[0-9]{2}%, ph coll [0-9]+\\.[0-9]{2}%, asp: [0-9]+")))
            << lines[8];
        EXPECT_TRUE(std::regex_match(
            lines[9], std::regex("null: [0-9]+, ext: [0-9]+ rzr: 0, fut: [0-9]+, xft: [0-9]+, lmr: 0(\\? knps\\.)?")))
            << lines[9];
    }
}

// A principal variation is printed in SAN, each move on the position the
// earlier ones produced, and a mate in plies.
TEST(SearchDriver, MateLineInSan) {
    const TestWorker s = SearchFixture::fresh();
    const std::vector<std::string> lines = lines_of(thinking_of(s, fen("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1"), 1));
    ASSERT_GE(lines.size(), 3u);
    EXPECT_TRUE(std::regex_match(lines[2], std::regex("  1 \\+Mate 1 +[0-9]+\\.[0-9]{2} +[0-9]+ +[0-9]+   Ra8# ")))
        << lines[2];
}

// Without time every search still ends with a legal move, whatever the
// position.
TEST(SearchDriver, NoTimeStillGivesALegalMove) {
    for (const char* text : {START_FEN, "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3",
                             "8/8/4k3/8/8/3K4/4P3/8 w - - 0 1"}) {
        const TestWorker s = SearchFixture::fresh();
        const Board b = fen(text);
        const Move m = search_for(s, b, MAX_SEARCH_DEPTH, -1).best;
        EXPECT_TRUE(find_generated_move(b, m, true).has_value()) << text;
        EXPECT_TRUE(find_generated_move(b, search_for(s, b, 8, 0).best, true).has_value()) << text;
    }
}

TEST(SearchDriver, NoLegalMoveGivesNullMove) {
    const TestWorker s = SearchFixture::fresh();
    EXPECT_EQ(search_for(s, fen("R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1"), 3).best, NULL_MOVE);
    EXPECT_EQ(search_for(s, fen("7k/5Q2/6K1/8/8/8/8/8 b - - 0 1"), 3).best, NULL_MOVE);
}

}  // namespace
