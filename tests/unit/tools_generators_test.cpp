#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "notation/fen.hpp"
#include "tests/unit/tools_helpers.hpp"
#include "tools/material_stats.hpp"
#include "tools/psq_generator.hpp"

namespace {

std::unique_ptr<PsqStats> gathered_psq(const std::string& path) {
    auto stats = std::make_unique<PsqStats>();
    EXPECT_TRUE(stats->reader.open(path));
    stats->gather();
    return stats;
}

std::string psq_output(const std::string& path) {
    std::ostringstream out;
    generate_psq(path, out);
    return out.str();
}

TEST(GenPsq, TwoMoveGameCountsTwoPositions) {
    const struct {
        const char* result;
        double win_total, draw_total;
    } cases[] = {{"1-0", 4, 0}, {"0-1", 24, 0}, {"1/2-1/2", 0, 28}, {"*", 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.result);
        TempFile file(std::string("1. e4 e5 ") + c.result + "\n");
        ::testing::internal::CaptureStderr();
        auto stats = gathered_psq(file.path());
        ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(stats->total, 28);
        EXPECT_EQ(stats->win_total, c.win_total);
        EXPECT_EQ(stats->draw_total, c.draw_total);
        // Both positions hold 16 pawns, each counted on two squares.
        double pawns = 0;
        for (double n : stats->all[PAWN]) pawns += n;
        EXPECT_EQ(pawns, 2 * 16 * 2);
    }
}

// A game from a FEN tag is replayed from that position: the rook counted is
// the one of the tag's board, first on h1 and then, after castling, on f1.
TEST(GenPsq, ReplaysFromTheFenTag) {
    TempFile file("[FEN \"4k3/8/8/8/8/8/8/4K2R w K - 0 1\"]\n1. O-O Kd7 1-0\n");
    auto stats = gathered_psq(file.path());
    EXPECT_EQ(stats->total, 28);
    EXPECT_EQ(stats->all[ROOK][7], 1);
    EXPECT_EQ(stats->all[ROOK][0], 1);
    EXPECT_EQ(stats->all[ROOK][5], 1);
    EXPECT_EQ(stats->all[ROOK][2], 1);
    for (double n : stats->all[PAWN]) EXPECT_EQ(n, 0);
}

// Every position of a collection mixing FEN-tag games with ordinary ones is
// counted once, 14 to the total each.
TEST(GenPsq, CountsEveryPositionOfAMixedCollection) {
    auto stats = gathered_psq(data_path("mixed-games.pgn"));
    EXPECT_EQ(stats->total, 14.0 * 17067);
}

std::vector<std::string> block_values(const std::string& row) {
    std::vector<std::string> values;
    std::istringstream in(row);
    for (std::string value; std::getline(in, value, ',');) values.push_back(value);
    return values;
}

TEST(GenPsq, PrintedBlocksAreSymmetric) {
    const std::vector<std::string> lines = split_lines(psq_output(data_path("xboard-games.pgn")));
    ASSERT_EQ(lines.size(), 2u + 6 * 11 + 5 + 1);
    int rows = 0;
    for (const std::string& line : lines) {
        if (line.rfind("  ", 0) != 0 || line.find("//") != std::string::npos || line.find('{') != std::string::npos ||
            line.find('}') != std::string::npos)
            continue;
        std::vector<std::string> values = block_values(line.substr(2));
        if (values.size() == 9) values.pop_back();  // after the row's final comma
        ASSERT_EQ(values.size(), 8u) << line;
        for (std::size_t file = 0; file < 4; ++file) EXPECT_EQ(values[file], values[7 - file]) << line;
        ++rows;
    }
    EXPECT_EQ(rows, 48);
}

// Without a result no win or draw is counted and every value is 0, which
// shows the layout exactly.
TEST(GenPsq, PrintsTheSourceLayout) {
    TempFile file("1. e4 e5\n");
    const std::string zeros = "    0,    0,    0,    0,    0,    0,    0,    0,\n";
    const char* names[] = {"PAWN", "ROOK", "KNIGHT", "BISHOP", "QUEEN", "KING"};
    std::string expected = "const int Eval::piece_square_table[6][64] =\n{\n";
    for (int k = 0; k < 6; ++k) {
        expected += std::string("  // ") + names[k] + "\n  { \n";
        for (int row = 0; row < 7; ++row) expected += "  " + zeros;
        expected += "      0,    0,    0,    0,    0,    0,    0,    0\n";
        expected += k < 5 ? "  },\n\n" : "  }\n";
    }
    expected += "};\n";
    EXPECT_EQ(psq_output(file.path()), expected);
}

TEST(GenPsq, ValueFollowsTheLogisticModel) {
    PsqStats stats;
    stats.total = 100;
    stats.win_total = 50;
    stats.draw_total = 20;
    // p = 0.1; win share 0.1 gives a ratio of 0.5 and w = 0; draw share 0.15
    // gives 0.75 and d = ln 3 / 0.01182.
    stats.all[QUEEN][3] = 10;
    stats.win[QUEEN][3] = 5;
    stats.draw[QUEEN][3] = 3;
    EXPECT_NEAR(stats.value(QUEEN, 3), std::log(3.0) / 0.01182 / 3, 1e-9);
    EXPECT_EQ(stats.value(QUEEN, 4), 0);  // never occupied
}

TEST(GenPsq, MissingFileIsRefusedAndPrintsNothing) {
    std::ostringstream out;
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(generate_psq("no-such-file.pgn", out));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(out.str(), "");
}

std::string mstats_output(const std::string& path) {
    std::ostringstream out;
    generate_material_stats(path, out);
    return out.str();
}

MaterialStats sampled(const std::string& pgn) {
    TempFile file(pgn);
    PgnReader reader;
    EXPECT_TRUE(reader.open(file.path()));
    MaterialStats stats;
    stats.gather(reader);
    return stats;
}

TEST(GenMstats, SamplesQuietStretchesOfDecisiveGames) {
    const struct {
        const char* name;
        const char* pgn;
        std::map<std::int64_t, double> wins, losses;
    } cases[] = {
        {"draws only", "1. Nf3 Nf6 2. Ng1 Ng8 3. Nf3 Nf6 4. Ng1 Ng8 1/2-1/2\n", {}, {}},
        {"fewer than five moves", "1. e4 e5 2. Nf3 Nc6 1-0", {}, {}},
        {"the fifth quiet move samples", "1. e4 e5 2. Nf3 Nc6 3. Bb5 1-0", {{0, 1}}, {{0, 1}}},
        {"Black won", "1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 0-1", {{0, 2}}, {{0, 2}}},
        // exd5 resets the count: Nb6 is the fifth quiet move after it.
        {"a capture resets, an extra pawn is +100",
         "1. e4 d5 2. exd5 Nf6 3. Nc3 Nbd7 4. Nf3 Nb6 5. Bc4 Nbd7 6. d3 1-0",
         {{100, 4}},
         {{-100, 4}}},
        {"the loser's extra pawn",
         "1. e4 d5 2. exd5 Nf6 3. Nc3 Nbd7 4. Nf3 Nb6 5. Bc4 Nbd7 6. d3 0-1",
         {{-100, 4}},
         {{100, 4}}},
        {"no result", "1. e4 e5 2. Nf3 Nc6 3. Bb5 a6", {}, {}},
        {"from a FEN tag",
         "[FEN \"4k3/8/8/8/8/8/P7/4K3 w - - 0 1\"]\n1. Kd2 Kd8 2. Kd3 Kd7 3. Kd4 1-0",
         {{100, 1}},
         {{-100, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const MaterialStats stats = sampled(c.pgn);
        EXPECT_EQ(stats.wins.entries(), c.wins);
        EXPECT_EQ(stats.losses.entries(), c.losses);
    }
}

TEST(GenMstats, PrintsNothingWhenNothingCanBeSmoothed) {
    const struct {
        const char* name;
        const char* pgn;
    } cases[] = {
        {"draws only", "1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 1/2-1/2"},
        // One balance, counted once: the fit has no slope and every
        // smoothed count is not a number.
        {"all counts equal", "1. e4 e5 2. Nf3 Nc6 3. Bb5 1-0"},
        // Counted twice: ln 2 - ln 2 is 0 only when both are the same double.
        {"all counts equal, above one", "1. Nf3 Nf6 2. Ng1 Ng8 3. Nc3 Nc6 1-0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFile file(c.pgn);
        EXPECT_EQ(mstats_output(file.path()), "");
    }
}

// H = {1, 1, 1, 1, 2, 2, 4}: N = {1: 4, 2: 2, 4: 1}, Z = {4, 4/3, 1/2}, and
// the fit of ln Z on ln r has slope -1.5, so c becomes c (1 + 1/c)^-0.5.
TEST(GenMstats, GoodTuringSmoothing) {
    Histogram h;
    const std::int64_t keys[] = {10, 20, 30, 40, 50, 50, 60, 60, 70, 70, 70, 70};
    for (std::int64_t key : keys) h.add(key);
    h.smooth();
    for (std::int64_t key : {10, 20, 30, 40}) EXPECT_NEAR(h.get(key), 1 / std::sqrt(2.0), 1e-12);
    for (std::int64_t key : {50, 60}) EXPECT_NEAR(h.get(key), 2 / std::sqrt(1.5), 1e-12);
    EXPECT_NEAR(h.get(70), 4 / std::sqrt(1.25), 1e-12);
    EXPECT_EQ(h.get(80), 0);
}

// Every count the same: one frequency, no fit, no estimate for any count.
TEST(GenMstats, OneFrequencyLeavesNoEstimate) {
    Histogram h;
    for (std::int64_t key : {0, 0, 25, 25, -25, -25}) h.add(key);
    h.smooth();
    for (std::int64_t key : {0, 25, -25}) EXPECT_TRUE(std::isnan(h.get(key))) << key;
    EXPECT_EQ(h.get(50), 0);
}

TEST(GenMstats, EachLineIsTwentyCharacters) {
    const std::vector<std::string> lines = split_lines(mstats_output(data_path("mixed-games.pgn")));
    ASSERT_FALSE(lines.empty());
    EXPECT_LE(lines.size(), 17u);
    const std::regex line_form(" *-?\\d+ *[01]\\.\\d{4}");
    for (const std::string& line : lines) {
        EXPECT_EQ(line.size(), 20u) << line;
        EXPECT_TRUE(std::regex_match(line, line_form)) << line;
    }
}

TEST(GenMstats, MissingFileIsRefusedAndPrintsNothing) {
    std::ostringstream out;
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(generate_material_stats("no-such-file.pgn", out));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(out.str(), "");
}

// The generators pass the games' parse errors on and go on with the games
// after them.
TEST(Generators, ParseErrorsGoToTheReport) {
    TempFile file("[Event \"A\"]\n1. e4 e5 *\n\n[Event \"B\"]\n1. d4 Qxd8 1-0\n\n[Event \"C\"]\n1. c4 c5 1-0\n");
    using Generator = bool (*)(const std::string&, std::ostream&, const PgnErrorReport&);
    for (const Generator generate : {Generator(generate_psq), Generator(generate_material_stats)}) {
        std::vector<std::string> reported;
        std::ostringstream out;
        ::testing::internal::CaptureStderr();
        EXPECT_TRUE(generate(file.path(), out, [&reported](const TextError& e) { reported.push_back(e.what()); }));
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(reported, (std::vector<std::string>{"Bad result string: *", "from_san: failed parsing Qxd8"}));
    }
}

}  // namespace
