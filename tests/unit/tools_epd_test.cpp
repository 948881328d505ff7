#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "search/search.hpp"
#include "tests/unit/tools_helpers.hpp"
#include "tools/epd.hpp"
#include "util/text_error.hpp"

namespace {

// Deeper counts take minutes; they stay in the file for the bench and for
// hand runs.
constexpr unsigned long long QUICK_COUNT = 5000000;

// The line's operations up to the first count that is not quick, with the
// id operation after them so that the line ends there.
Tokens quick_epd_tokens(const std::string& line) {
    const Tokens all = tokenize("EPD " + line);
    Tokens quick(all.begin(), all.begin() + 5);
    for (std::size_t i = 5; i + 1 < all.size() && all[i][0] == 'D'; i += 2) {
        if (std::stoull(all[i + 1]) > QUICK_COUNT) break;
        quick.push_back(all[i]);
        quick.push_back(all[i + 1]);
    }
    quick.push_back("id");
    return quick;
}

class Epd : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { searcher = std::make_unique<Searcher>(); }
    static void TearDownTestSuite() { searcher.reset(); }
    static std::unique_ptr<Searcher> searcher;
};

std::unique_ptr<Searcher> Epd::searcher;

TEST_F(Epd, StandardPerftSuitePasses) {
    std::ifstream in(data_path("perft-suite.epd"));
    int lines = 0, passes = 0;
    for (std::string line; std::getline(in, line); ++lines) {
        const Tokens tokens = quick_epd_tokens(line);
        bool running = false;
        ::testing::internal::CaptureStdout();
        run_epd(tokens, *searcher, running);
        const std::string out = ::testing::internal::GetCapturedStdout();
        for (const std::string& result : split_lines(out)) {
            EXPECT_EQ(result.rfind("PASS ", 0), 0u) << line << ": " << result;
            ++passes;
        }
    }
    EXPECT_EQ(lines, 6);
    EXPECT_GE(passes, 6 * 4);
}

// White's king is in check from the rook on a1 and taking it is the one
// legal move: the search must find it whatever its strength.
TEST_F(Epd, BestMoveLinePassesAndLeavesItsSettings) {
    const std::string pos = "6k1/5ppp/8/8/8/8/R4PPP/r5K1 w - -";
    searcher->post = false;
    bool running = true;
    ::testing::internal::CaptureStdout();
    run_epd(tokenize("EPD " + pos + " bm Rxa1; D1 1; id \"mate threat\""), *searcher, running);
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("Trying " + pos + " bm Rxa1\n"), 0u) << out;
    EXPECT_NE(out.find("\nPASS: " + pos + " bm Rxa1\n\nPASS 1\n"), std::string::npos) << out;
    EXPECT_FALSE(running);
    EXPECT_TRUE(searcher->post);
    EXPECT_EQ(searcher->time_control.mode, EXACT);
    EXPECT_EQ(searcher->time_control.fixed_time, 1000);
}

TEST_F(Epd, UnreadableBestMoveIsATextError) {
    bool running = false;
    ::testing::internal::CaptureStderr();
    EXPECT_THROW(run_epd(tokenize("EPD 6k1/5ppp/8/8/8/8/R4PPP/r5K1 w - - bm Ra8"), *searcher, running), TextError);
    ::testing::internal::GetCapturedStderr();
}

}  // namespace
