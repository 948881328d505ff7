#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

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

// The runner's search and reports, recorded in the order they came: the
// search's position, time and depth, and each report in short.
struct Recorder {
    std::vector<std::string> events;
    Move answer = NULL_MOVE;

    EpdSearch search() {
        return [this](const Board& b, int ms, int depth) {
            events.push_back("search " + to_fen(b) + " " + std::to_string(ms) + " " + std::to_string(depth));
            return answer;
        };
    }

    EpdListener listener() {
        EpdListener l;
        l.perft_checked = [this](const std::string& position, int depth, std::uint64_t expected, std::uint64_t count) {
            events.push_back("perft " + position + " " + std::to_string(depth) + " " + std::to_string(expected) + " " +
                             std::to_string(count));
        };
        l.best_move_begun = [this](const std::string& position, const std::string& best_move) {
            events.push_back("trying " + position + " " + best_move);
        };
        l.best_move_checked = [this](const std::string& position, const std::string& best_move, bool found) {
            events.push_back(std::string(found ? "found " : "missed ") + position + " " + best_move);
        };
        return l;
    }
};

class Epd : public ::testing::Test {};

TEST_F(Epd, StandardPerftSuitePasses) {
    std::ifstream in(data_path("perft-suite.epd"));
    int lines = 0, checks = 0;
    for (std::string line; std::getline(in, line); ++lines) {
        const Tokens tokens = quick_epd_tokens(line);
        Recorder recorder;
        ::testing::internal::CaptureStdout();
        run_epd(tokens, recorder.search(), recorder.listener());
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
        for (const std::string& event : recorder.events) {
            const Tokens words = tokenize(event);
            ASSERT_EQ(words.size(), 8u) << event;
            EXPECT_EQ(words[0], "perft") << event;
            EXPECT_EQ(words[6], words[7]) << line << ": " << event;
            ++checks;
        }
    }
    EXPECT_EQ(lines, 6);
    EXPECT_GE(checks, 6 * 4);
}

// A bm operation asks for one search of the line's position, a second long
// and as deep as time allows, between saying what it tries and whether the
// engine found it; a wrong count is reported with both counts.
TEST_F(Epd, BestMoveLineAsksForOneSearch) {
    const std::string pos = "6k1/5ppp/8/8/8/8/R4PPP/r5K1 w - -";
    const Board b = board_from_fen_text(pos, true);
    for (const char* answer : {"a2a1", "a2a7"}) {
        SCOPED_TRACE(answer);
        Recorder recorder;
        recorder.answer = from_coordinate(b, answer);
        run_epd(tokenize("EPD " + pos + " bm Rxa1; D1 2; id \"mate threat\""), recorder.search(), recorder.listener());
        const std::string verdict = std::string(answer) == "a2a1" ? "found " : "missed ";
        const std::vector<std::string> expected = {"trying " + pos + " Rxa1", "search " + to_fen(b) + " 1000 100",
                                                   verdict + pos + " Rxa1", "perft " + pos + " 1 2 1"};
        EXPECT_EQ(recorder.events, expected);
    }
}

// A line the runner cannot read is a text error, thrown once the operations
// before the fault are reported; the runner writes nothing itself.
TEST_F(Epd, FaultsAreTextErrors) {
    const std::string pos = "6k1/5ppp/8/8/8/8/R4PPP/r5K1 w - -";
    const struct {
        std::string line;
        std::size_t reported;
    } cases[] = {
        {pos + " bm Ra8", 0},
        {pos + " D1 1 D10 20", 1},
        {pos + " D1 1 bm", 1},
        {"6k1/5ppp/8/8/8/8/R4PPP/r5K1 w -", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        Recorder recorder;
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        EXPECT_THROW(run_epd(tokenize("EPD " + c.line), recorder.search(), recorder.listener()), TextError);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(recorder.events.size(), c.reported);
    }
}

}  // namespace
