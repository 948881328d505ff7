/*
 * Checks how a final search line that stops after one move gets its reply back from the iterations
 * before it. Each case builds its lines from coordinate text, feeds the iterations in order to one
 * hint, then completes the final line and compares the result as text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/apply.hpp"
#include "notation/fen.hpp"
#include "notation/notation.hpp"
#include "session/hint_line.hpp"

namespace {

// A line of coordinate moves from the starting position after 1. e4.
MoveList line_of(const std::vector<std::string>& moves) {
    Board b = board_from_fen(tokenize("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1"), false);
    MoveList line;
    for (const std::string& text : moves) {
        // The text is read against the position reached so far, so the board must advance with
        // each move: e4d5 is a capture only once d7d5 has been played.
        const Move m = from_coordinate(b, text);
        line.push(m);
        apply(b, m);
    }
    return line;
}

std::string text_of(const MoveList& line) {
    std::string text;
    for (Move m : line) {
        if (!text.empty()) text += ' ';
        text += to_coordinate(m);
    }
    return text;
}

// The iterations a search reports, then its final line: what the hint reads.
TEST(HintLine, KeepsTheReplyOfAnEarlierLineOfTheSameMove) {
    const struct {
        const char* what;
        std::vector<std::vector<std::string>> iterations;
        std::vector<std::string> final_line;
        // The completed line, where a restored reply is a single move: after d7d5 e4d5 g8f6 and
        // then a bare d7d5, e4d5 comes back but g8f6 does not.
        const char* hinted;
    } cases[] = {
        {"a full final line stands",
         {{"d7d5", "e4d5"}, {"d7d5", "e4e5", "c7c5"}},
         {"d7d5", "e4e5", "c7c5"},
         "d7d5 e4e5 c7c5"},
        {"a line cut short after the same move gets the earlier reply",
         {{"d7d5", "e4d5"}, {"d7d5", "e4d5", "g8f6"}, {"d7d5"}},
         {"d7d5"},
         "d7d5 e4d5"},
        {"the latest reply counts", {{"d7d5", "e4d5"}, {"d7d5", "e4e5"}, {"d7d5"}}, {"d7d5"}, "d7d5 e4e5"},
        {"a change of move drops the reply", {{"d7d5", "e4d5"}, {"b8c6"}}, {"b8c6"}, "b8c6"},
        {"so does a change back without a reply", {{"d7d5", "e4d5"}, {"b8c6"}, {"d7d5"}}, {"d7d5"}, "d7d5"},
        {"a first line of one move has none", {{"b8c6"}}, {"b8c6"}, "b8c6"},
        {"an interrupted search plays an earlier line's move", {{"d7d5", "e4d5"}, {"b8c6"}}, {"d7d5"}, "d7d5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Fresh for each case, so no reply carries over from the one before.
        HintLine hint;
        for (const auto& iteration : c.iterations) hint.add_iteration(line_of(iteration));
        EXPECT_EQ(text_of(hint.completed(line_of(c.final_line))), c.hinted);
    }
}

}  // namespace
