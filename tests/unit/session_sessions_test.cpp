// Sessions are objects: two in one process keep their own games, settings,
// searchers and output, whether their lines are interleaved or their
// searches run at the same time.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "session/output_sink.hpp"
#include "session/session.hpp"
#include "tests/unit/tools_helpers.hpp"

namespace {

// A session driven by lines, as a test drives it: each line's output is
// read back from its own sink.
struct DrivenSession {
    std::string run(const std::string& line) {
        session.run_line(line);
        return sink.take_out();
    }

    // What the running search writes until it ends.
    std::string finish_search() {
        session.wait_for_search();
        return sink.take_out();
    }

    TextSink sink;
    Session session{sink};
};

const char* const OPENED_FEN = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1";
const char* const ENDGAME_FEN = "8/8/4k3/8/8/4K3/4P3/8 w - - 0 1";

// The lines of text that begin with prefix.
std::vector<std::string> lines_starting(const std::string& text, const std::string& prefix) {
    std::vector<std::string> found;
    for (const std::string& line : split_lines(text))
        if (line.rfind(prefix, 0) == 0) found.push_back(line);
    return found;
}

// The depth and node count of each UCI info line of an iteration: what a
// fixed-depth search of a position does, whatever the clock says.
std::vector<std::string> iterations(const std::string& text) {
    static const std::regex figures(R"(^info depth (\d+) .*nodes (\d+))");
    std::vector<std::string> found;
    for (const std::string& line : split_lines(text)) {
        std::smatch match;
        if (std::regex_search(line, match, figures)) found.push_back(match[1].str() + "/" + match[2].str());
    }
    return found;
}

TEST(Sessions, InterleavedLinesReachOnlyTheirOwnSession) {
    DrivenSession one, two;
    const struct {
        DrivenSession& session;
        std::string line;
        std::string answer;
    } steps[] = {
        {one, "move e2e4", "> "},
        {two, "setboard " + std::string(ENDGAME_FEN), "> "},
        {one, "fen", std::string(OPENED_FEN) + "\n> "},
        {two, "fen", std::string(ENDGAME_FEN) + "\n> "},
        {two, "move e7e5", "Illegal move: e7e5\n> "},
        {one, "memory 8", "> "},
        {two, "threads 2", "> "},
        {two, "sd 3", "> "},
        {one, "threads", "1 thread\n> "},
        {two, "threads", "2 threads\n> "},
        {one, "option Hash", "Error (Hash needs a value): option Hash\n> "},
        {one, "undo", "> "},
        {two, "undo", "Error (too few moves to take back): undo\n> "},
        {one, "fen", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1\n> "},
        {two, "xboard",
         "tellicsnoalias set 1 Tarvold the Chess Engine! v0.1\ntellicsnoalias kibitz Tarvold! v0.1 says hello!\n"},
        {two, "ping 7", "pong 7\n"},
        {one, "ping 8", "pong 8\n> "},
    };
    for (const auto& step : steps) EXPECT_EQ(step.session.run(step.line), step.answer) << step.line;
    EXPECT_EQ(one.sink.take_err(), "");
    EXPECT_EQ(two.sink.take_err(), "");
    EXPECT_TRUE(two.session.xboard_mode);
    EXPECT_FALSE(one.session.xboard_mode);
    EXPECT_EQ(two.session.time_control.fixed_depth, 3);
    EXPECT_EQ(one.session.time_control.fixed_depth, TimeControl{}.fixed_depth);
}

// The settings each session lists are its own: one's table size and the
// other's thread count do not leak across.
TEST(Sessions, EachListsItsOwnSettings) {
    DrivenSession one, two;
    one.run("memory 8");
    two.run("threads 3");
    const std::vector<std::string> one_listing = lines_starting(one.run("option"), "Hash=");
    const std::vector<std::string> two_listing = lines_starting(two.run("option"), "Threads=");
    ASSERT_EQ(one_listing.size(), 1u);
    ASSERT_EQ(two_listing.size(), 1u);
    EXPECT_EQ(one_listing[0].rfind("Hash=8 ", 0), 0u) << one_listing[0];
    EXPECT_EQ(two_listing[0].rfind("Threads=3 ", 0), 0u) << two_listing[0];
    EXPECT_EQ(lines_starting(two.run("option"), "Hash=96 ").size(), 1u);
    EXPECT_EQ(lines_starting(one.run("option"), "Threads=1 ").size(), 1u);
}

// Two UCI searches of the same position at once, and then one alone: each
// session reports only its own search, ends it with its own bestmove, and
// counts the nodes a lone search counts, so nothing of one search reaches
// the other.
TEST(Sessions, SearchesAtOnceMatchASearchAlone) {
    const std::vector<std::string> setup = {"uci", "position startpos moves e2e4 e7e5 g1f3", "go depth 5"};
    DrivenSession alone;
    for (const std::string& line : setup) alone.run(line);
    const std::string lone = alone.finish_search();

    DrivenSession one, two;
    for (const std::string& line : setup) {
        one.run(line);
        two.run(line);
    }
    const std::string first = one.finish_search();
    const std::string second = two.finish_search();
    for (const std::string* out : {&lone, &first, &second}) {
        EXPECT_EQ(lines_starting(*out, "bestmove ").size(), 1u) << *out;
        EXPECT_EQ(split_lines(*out).back().rfind("bestmove ", 0), 0u) << *out;
    }
    EXPECT_EQ(iterations(lone).size(), 5u) << lone;
    EXPECT_EQ(iterations(first), iterations(lone));
    EXPECT_EQ(iterations(second), iterations(lone));
    EXPECT_EQ(lines_starting(first, "bestmove "), lines_starting(lone, "bestmove "));
}

// A console game search in one session and a bench in the other, one after
// the other: the game's engine plays its move in its own game, and the bench
// leaves the other game where it was.
TEST(Sessions, AGameMoveAndABenchStayInTheirSessions) {
    DrivenSession player, bencher;
    player.run("new");
    player.run("sd 3");
    bencher.run("setboard " + std::string(ENDGAME_FEN));
    EXPECT_EQ(player.run("go").rfind("> w:1:0\n", 0), 0u);
    EXPECT_TRUE(player.session.engine_running);
    const std::string played = player.finish_search();
    const std::vector<std::string> moves = lines_starting(played, "move ");
    ASSERT_EQ(moves.size(), 1u) << played;
    EXPECT_EQ(player.session.game.board().side_to_move(), BLACK);

    const std::string bench = bencher.run("bench 4");
    EXPECT_TRUE(lines_starting(bench, "move ").empty()) << bench;
    EXPECT_EQ(bench.rfind("w:1:0\n", 0), 0u) << bench;
    EXPECT_EQ(split_lines(bench).back(), "> ");
    EXPECT_EQ(bencher.run("fen"), std::string(ENDGAME_FEN) + "\n> ");
    EXPECT_EQ(player.sink.take_out(), "");
    EXPECT_EQ(player.session.game.board().side_to_move(), BLACK);
}

}  // namespace
