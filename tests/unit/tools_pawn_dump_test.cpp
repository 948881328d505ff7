#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "board/tables.hpp"
#include "eval/pawn_dump.hpp"
#include "notation/fen.hpp"
#include "session/commands.hpp"
#include "session/session.hpp"
#include "tests/unit/tools_helpers.hpp"

#ifndef _WIN32
#include <unistd.h>
#endif

namespace {

Session& quick_session() {
    static bool started = false;
    if (!started) {
        // start_up seeds the hash keys from the clock; the tests that follow
        // expect the fixed seed of the test program, so it is restored.
        start_up();
        seed_random(5489);
        init_tables();
        session().game.set_up(start_position());
        started = true;
    }
    Session& s = session();
    s.searcher.set_fixed_time(20);
    s.searcher.set_fixed_depth(1);
    s.searcher.post = false;  // the dump's own output only, no thinking lines
    return s;
}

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

TEST(PawnDump, StartingPositionLine) {
    std::istringstream line(pawn_line(start_position()) + "\n");
    std::vector<std::string> tokens;
    for (std::string token; line >> token;) tokens.push_back(token);
    ASSERT_EQ(tokens.size(), 128u);
    for (int i = 0; i < 128; ++i) {
        const bool pawn = (i >= 8 && i < 16) || (i >= 64 + 48 && i < 64 + 56);
        EXPECT_EQ(tokens[i], pawn ? "1" : "0") << "token " << i + 1;
    }
    EXPECT_EQ(pawn_line(start_position()).size(), 256u);
}

// Games are played until a stop is asked for; the game under way is played
// to its end and dumped whole.
TEST(PawnDump, PlaysUntilAStopIsAsked) {
    for (int games : {1, 2}) {
        SCOPED_TRACE(games);
        Session& s = quick_session();
        TempFile file("", ".txt");
        int asked = 0;
        ::testing::internal::CaptureStdout();
        dump_pawns(s, file.path(), [&] { return ++asked == games; });
        const std::string out = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(asked, games);
        EXPECT_EQ(count_results(out), games);
        const std::vector<std::string> lines = file_lines(file.path());
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.front(), pawn_line(start_position()));
        // Each position is shown once, then the final one of each game.
        EXPECT_EQ(split_lines(out).size(), lines.size() * 10 + games * 11);
    }
}

#ifndef _WIN32
// A command line waiting on standard input stops DUMPPAWNS after its game,
// and the line is still there for the session to read.
TEST(PawnDump, CommandStopsWhenInputArrives) {
    quick_session();
    int pipe_ends[2];
    ASSERT_EQ(pipe(pipe_ends), 0);
    const int saved_stdin = dup(STDIN_FILENO);
    dup2(pipe_ends[0], STDIN_FILENO);
    close(pipe_ends[0]);
    const std::string line = "quit\n";
    ASSERT_EQ(write(pipe_ends[1], line.data(), line.size()), ssize_t(line.size()));

    const std::filesystem::path here = std::filesystem::current_path();
    const std::filesystem::path scratch = std::filesystem::temp_directory_path() / "tarvold_pawn_dump_test";
    std::filesystem::create_directories(scratch);
    std::filesystem::current_path(scratch);
    ::testing::internal::CaptureStdout();
    EXPECT_TRUE(dispatch_command("dumppawns"));
    const std::string out = ::testing::internal::GetCapturedStdout();
    std::filesystem::current_path(here);

    char waiting[16] = {};
    EXPECT_EQ(read(STDIN_FILENO, waiting, sizeof waiting), ssize_t(line.size()));
    EXPECT_EQ(std::string(waiting), line);
    dup2(saved_stdin, STDIN_FILENO);
    close(saved_stdin);
    close(pipe_ends[1]);

    EXPECT_EQ(count_results(out), 1);
    EXPECT_FALSE(file_lines((scratch / "pawn_struct").string()).empty());
    std::filesystem::remove_all(scratch);
}
#endif

}  // namespace
