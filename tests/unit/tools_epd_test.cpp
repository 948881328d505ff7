#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "notation/fen.hpp"
#include "notation/notation.hpp"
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

// The runner's search, recorded: the position, the time and the depth it
// was asked for; it answers with a fixed move.
struct RecordingSearch {
    int calls = 0;
    std::string fen;
    int fixed_ms = 0, max_depth = 0;
    Move answer = NULL_MOVE;

    EpdSearch function() {
        return [this](const Board& b, int ms, int depth) {
            ++calls;
            fen = to_fen(b);
            fixed_ms = ms;
            max_depth = depth;
            return answer;
        };
    }
};

class Epd : public ::testing::Test {};

TEST_F(Epd, StandardPerftSuitePasses) {
    std::ifstream in(data_path("perft-suite.epd"));
    int lines = 0, passes = 0;
    for (std::string line; std::getline(in, line); ++lines) {
        const Tokens tokens = quick_epd_tokens(line);
        RecordingSearch search;
        ::testing::internal::CaptureStdout();
        run_epd(tokens, search.function());
        const std::string out = ::testing::internal::GetCapturedStdout();
        for (const std::string& result : split_lines(out)) {
            EXPECT_EQ(result.rfind("PASS ", 0), 0u) << line << ": " << result;
            ++passes;
        }
    }
    EXPECT_EQ(lines, 6);
    EXPECT_GE(passes, 6 * 4);
}

// A bm operation asks for one search of the line's position, a second long
// and as deep as time allows, and compares its move with the expected one.
TEST_F(Epd, BestMoveLineAsksForOneSearch) {
    const std::string pos = "6k1/5ppp/8/8/8/8/R4PPP/r5K1 w - -";
    const Board b = board_from_fen_text(pos, true);
    for (const char* answer : {"a2a1", "a2a7"}) {
        SCOPED_TRACE(answer);
        RecordingSearch search;
        search.answer = from_coordinate(b, answer);
        ::testing::internal::CaptureStdout();
        run_epd(tokenize("EPD " + pos + " bm Rxa1; D1 1; id \"mate threat\""), search.function());
        const std::string out = ::testing::internal::GetCapturedStdout();
        const std::string verdict = std::string(answer) == "a2a1" ? "PASS: " : "FAIL: ";
        EXPECT_EQ(out.find("Trying " + pos + " bm Rxa1\n"), 0u) << out;
        EXPECT_NE(out.find("\n" + verdict + pos + " bm Rxa1\n\nPASS 1\n"), std::string::npos) << out;
        EXPECT_EQ(search.calls, 1);
        EXPECT_EQ(search.fen, to_fen(b));
        EXPECT_EQ(search.fixed_ms, 1000);
        EXPECT_EQ(search.max_depth, 100);
    }
}

TEST_F(Epd, UnreadableBestMoveIsATextError) {
    RecordingSearch search;
    ::testing::internal::CaptureStderr();
    EXPECT_THROW(run_epd(tokenize("EPD 6k1/5ppp/8/8/8/8/R4PPP/r5K1 w - - bm Ra8"), search.function()), TextError);
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(search.calls, 0);
}

}  // namespace
