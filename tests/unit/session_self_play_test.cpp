#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "notation/fen.hpp"
#include "session/search_control.hpp"
#include "session/self_play.hpp"
#include "session/session.hpp"
#include "tests/unit/tools_helpers.hpp"
#include "tools/pawn_dump.hpp"

namespace {

// A session that plays fast: a twentieth of a second and one ply a move,
// without thinking lines, so that only the games' own output shows.
struct QuickSession {
    QuickSession() {
        session.time_control.set_fixed_time(20);
        session.time_control.fixed_depth = 1;
        session.post = false;
    }
    TextSink sink;
    Session session{sink};
};

std::vector<std::string> file_lines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

int count_results(const std::string& out) {
    int results = 0;
    for (const std::string& line : split_lines(out))
        if (line == "1-0 {White mates}" || line == "0-1 {Black mates}" || line == "1/2-1/2 {Draw}") ++results;
    return results;
}

TEST(SelfPlay, PawnLineOfTheStartingPosition) {
    std::istringstream line(pawn_line(start_position()) + "\n");
    std::vector<std::string> tokens;
    for (std::string token; line >> token;) tokens.push_back(token);
    ASSERT_EQ(tokens.size(), 128u);
    for (std::size_t i = 0; i < 128; ++i) {
        const bool pawn = (i >= 8 && i < 16) || (i >= 64 + 48 && i < 64 + 56);
        EXPECT_EQ(tokens[i], pawn ? "1" : "0") << "token " << i + 1;
    }
    EXPECT_EQ(pawn_line(start_position()).size(), 256u);
}

// Games are played until no other is asked for; each is played to its end
// and dumped whole.
TEST(SelfPlay, PlaysUntilNoOtherGameIsAsked) {
    for (int games : {1, 2}) {
        SCOPED_TRACE(games);
        QuickSession quick;
        TempFile file("", ".txt");
        int asked = 0;
        {
            PawnDumpFile dump(file.path());
            play_self(quick.session, {[&dump](const Board& b) { dump.write(b); }, [&] { return ++asked != games; }});
        }
        const std::string out = quick.sink.take_out();
        EXPECT_EQ(asked, games);
        EXPECT_EQ(count_results(out), games);
        const std::vector<std::string> lines = file_lines(file.path());
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.front(), pawn_line(start_position()));
        // Each position is shown once, then the final one of each game.
        EXPECT_EQ(split_lines(out).size(), lines.size() * 10 + std::size_t(games) * 11);
    }
}

// A command line that arrives during a game ends the self-play at once, and
// waits in the inbox for the session to run it.
TEST(SelfPlay, ArrivingCommandStopsIt) {
    QuickSession quick;
    Session& s = quick.session;
    int positions = 0;
    play_self(s, {[&positions, &s](const Board&) {
                      if (++positions == 3) events(s).put_input({false, "quit"});
                  },
                  [] { return true; }});
    const std::string out = quick.sink.take_out();
    EXPECT_EQ(positions, 3);
    EXPECT_EQ(count_results(out), 0);
    ASSERT_TRUE(input_pending(s));
    const EventQueue::Taken taken = events(s).wait(EventQueue::REPORT_OR_INPUT);
    ASSERT_TRUE(taken.input.has_value());
    EXPECT_EQ(taken.input->line, "quit");
    EXPECT_FALSE(input_pending(s));
}

}  // namespace
