// The settings table under its three faces: UCI's setoption, the console's
// OPTION (xboard's option command too) and the protocols' own commands set
// the same rows, which read back through the table; a refused value leaves
// the row as it was; Clear Hash empties the table whichever face presses it.
#include <gtest/gtest.h>

#include <string>

#include "search_fixture.hpp"
#include "session/settings.hpp"
#include "session_fixture.hpp"

namespace {

// Gives the tests one session, which keeps its settings from line to line within a test. A test
// changes a row through run() with a face and a line, and then reads it back through value_of().
class Settings : public SessionTest {
  protected:
    // Reads the row from the table instead of parsing a listing, so a check does not depend on the
    // face that set it. On and off settings read as 1 and 0.
    long long value_of(const char* name) { return setting_named(name).value(session); }
};

TEST_F(Settings, EachFaceSetsTheRowItNames) {
    // The cases share one session and run in order, so each starts from what the one before left.
    // Ponder therefore goes back and forth between 1 and 0, which shows that each line really
    // writes. "0016" must read as decimal 16, not as octal 14, and names match in any case, also
    // those with a space in them.
    const struct {
        Face face;
        const char* line;
        const char* setting;
        long long value;
    } cases[] = {
        {UCI, "setoption name Hash value 8", "Hash", 8},
        {UCI, "setoption name hash value 0016", "Hash", 16},
        {UCI, "setoption name Threads value 3", "Threads", 3},
        {UCI, "setoption name Ponder value true", "Ponder", 1},
        {UCI, "setoption name PONDER value False", "Ponder", 0},
        {UCI, "setoption name MultiPV value 256", "MultiPV", 256},
        {UCI, "setoption name multipv value 3", "MultiPV", 3},
        {COMMAND, "option Hash=4", "Hash", 4},
        {COMMAND, "OPTION threads=2", "Threads", 2},
        {COMMAND, "option Ponder=1", "Ponder", 1},
        {COMMAND, "option Ponder = 0", "Ponder", 0},
        {COMMAND, "option MultiPV=1", "MultiPV", 1},
        {COMMAND, "option multipv=5", "MultiPV", 5},
        {COMMAND, "memory 12", "Hash", 12},
        {COMMAND, "threads 4", "Threads", 4},
        {COMMAND, "cores 2", "Threads", 2},
        {COMMAND, "hard", "Ponder", 1},
        {COMMAND, "easy", "Ponder", 0},
        {UCI, "setoption name UCI_LimitStrength value true", "UCI_LimitStrength", 1},
        {UCI, "setoption name uci_elo value 1800", "UCI_Elo", 1800},
        {UCI, "setoption name Skill Level value 3", "Skill Level", 3},
        {UCI, "setoption name Random Seed value 2147483647", "Random Seed", 2147483647},
        {COMMAND, "option UCI_LimitStrength=0", "UCI_LimitStrength", 0},
        {COMMAND, "option UCI_Elo=1350", "UCI_Elo", 1350},
        {COMMAND, "option skill level=0", "Skill Level", 0},
        {COMMAND, "option Random Seed=0", "Random Seed", 0},
    };
    for (const auto& c : cases) {
        // An accepted setting answers with nothing at all, so any text here is a refusal or a
        // stray line.
        EXPECT_EQ(run(c.face, c.line), "") << c.line;
        EXPECT_EQ(value_of(c.setting), c.value) << c.line;
    }
}

TEST_F(Settings, RefusedValuesChangeNothing) {
    // These four values are the ones that must survive each case below. They lie away from the
    // limits, so a value pulled into range would show: 257 threads cut down to 256 would no longer
    // read 2.
    run(COMMAND, "memory 8");
    run(COMMAND, "threads 2");
    run(COMMAND, "hard");
    run(COMMAND, "option MultiPV=4");
    // The answers are compared as prefixes, and those for Hash stop before the upper limit, which
    // is left open. The two faces spell a switch differently: UCI refuses 1 for Ponder and the
    // console refuses false. "1e3" must not pass as its leading 1, and the number of twenty nines
    // is too large for 64 bits. The 100000000 MB are refused for want of memory, and the table of
    // 8 MB has to outlive the attempt.
    const struct {
        Face face;
        const char* line;
        const char* answer;
    } cases[] = {
        {UCI, "setoption name Hash value 0", "info string Hash takes megabytes from 1 to "},
        {UCI, "setoption name Hash value 1e3", "info string Hash takes megabytes from 1 to "},
        {UCI, "setoption name Hash value 99999999999999999999", "info string Hash takes megabytes from 1 to "},
        {UCI, "setoption name Threads value 257", "info string Threads takes a number from 1 to 256, not 257"},
        {UCI, "setoption name Threads value -1", "info string Threads takes a number from 1 to 256, not -1"},
        {UCI, "setoption name Ponder value 1", "info string Ponder takes true or false, not 1"},
        {UCI, "setoption name Ponder", "info string Ponder takes true or false, not "},
        {UCI, "setoption name Pondering value false", "info string no option named Pondering"},
        {UCI, "setoption name MultiPV value 0", "info string MultiPV takes lines from 1 to 256, not 0"},
        {UCI, "setoption name MultiPV value 257", "info string MultiPV takes lines from 1 to 256, not 257"},
        {COMMAND, "option Hash=0", "Error (Hash takes megabytes from 1 to "},
        {COMMAND, "option Threads=many", "Error (Threads takes a number from 1 to 256, not many)"},
        {COMMAND, "option Ponder=false", "Error (Ponder takes 1 or 0, not false)"},
        {COMMAND, "option Ponder", "Error (Ponder needs a value)"},
        {COMMAND, "option MultiPV=two", "Error (MultiPV takes lines from 1 to 256, not two)"},
        {COMMAND, "option MultiPV", "Error (MultiPV needs a value)"},
        {COMMAND, "option Clear Hash=1", "Error (Clear Hash is a button and takes no value)"},
        {COMMAND, "memory 0", "Error (MEMORY needs at least 1 MB)"},
        {COMMAND, "memory 100000000", "Error (this machine cannot give 100000000 MB; the tables stay at 8 MB)"},
        {COMMAND, "threads 0", "Error (the number of threads must be 1 to 256)"},
        {COMMAND, "cores 300", "Error (the number of threads must be 1 to 256)"},
    };
    for (const auto& c : cases) {
        const std::string answer = run(c.face, c.line);
        // rfind() with position 0 can match only at the start, so this asks whether the answer
        // begins with the expected text.
        EXPECT_EQ(answer.rfind(c.answer, 0), 0u) << c.line << ": " << answer;
        // The first newline must also be the last character, which makes the answer exactly one
        // line. For an empty answer both sides would be npos and agree, so it is the prefix check
        // above that catches silence.
        EXPECT_EQ(answer.find('\n'), answer.size() - 1) << c.line << ": one line, not " << answer;
        // All four rows are read after each line, so a refusal that disturbs a neighbouring row
        // shows too.
        EXPECT_EQ(value_of("Hash"), 8) << c.line;
        EXPECT_EQ(value_of("Threads"), 2) << c.line;
        EXPECT_EQ(value_of("Ponder"), 1) << c.line;
        EXPECT_EQ(value_of("MultiPV"), 4) << c.line;
    }
}

TEST_F(Settings, StrengthValuesOutOfRangeChangeNothing) {
    // Three values inside their ranges, to be found unchanged after each refusal.
    // UCI_LimitStrength is left off, which decides what the engine is expected to hold below.
    run(UCI, "setoption name UCI_Elo value 1600");
    run(UCI, "setoption name Skill Level value 7");
    run(UCI, "setoption name Random Seed value 42");
    // Most numbers lie one step outside the range: 1349 and 2001 around 1350 to 2000, 21 and -1
    // around 0 to 20, and 2147483648 just above the largest signed 32-bit number.
    const struct {
        Face face;
        const char* line;
        const char* answer;
    } cases[] = {
        {UCI, "setoption name UCI_Elo value 1349", "info string UCI_Elo takes an Elo from 1350 to 2000, not 1349"},
        {UCI, "setoption name UCI_Elo value 2001", "info string UCI_Elo takes an Elo from 1350 to 2000, not 2001"},
        {UCI, "setoption name Skill Level value 21", "info string Skill Level takes a level from 0 to 20, not 21"},
        {UCI, "setoption name Skill Level value -1", "info string Skill Level takes a level from 0 to 20, not -1"},
        {UCI, "setoption name Random Seed value 2147483648",
         "info string Random Seed takes a seed from 0 to 2147483647, not 2147483648"},
        {UCI, "setoption name UCI_LimitStrength value 1", "info string UCI_LimitStrength takes true or false, not 1"},
        {COMMAND, "option UCI_Elo=strong", "Error (UCI_Elo takes an Elo from 1350 to 2000, not strong)"},
        {COMMAND, "option Random Seed=-3", "Error (Random Seed takes a seed from 0 to 2147483647, not -3)"},
    };
    for (const auto& c : cases) {
        const std::string answer = run(c.face, c.line);
        EXPECT_EQ(answer.rfind(c.answer, 0), 0u) << c.line << ": " << answer;
        EXPECT_EQ(value_of("UCI_Elo"), 1600) << c.line;
        EXPECT_EQ(value_of("Skill Level"), 7) << c.line;
        EXPECT_EQ(value_of("Random Seed"), 42) << c.line;
        EXPECT_EQ(value_of("UCI_LimitStrength"), 0) << c.line;
        // The engine's own copy must stay put as well as the rows. With the limit off it follows
        // Skill Level 7 and not the 1600 of UCI_Elo, and a seed other than 0 is passed on as it
        // is.
        EXPECT_EQ(session.engine.search_settings().strength, (StrengthLimit{elo_for_skill(7), 42})) << c.line;
    }
}

// The engine plays at UCI_Elo while UCI_LimitStrength is on, whatever the
// Skill Level; otherwise at the Skill Level's Elo, and at full strength on
// level 20. Random Seed 0 stands for the session's clock seed.
TEST_F(Settings, LimitStrengthWinsOverSkillLevel) {
    // An elo of 0 means full strength. A case with fewer than three lines leaves the other
    // pointers null. The 1500 is what UCI_Elo gives when no line has set it, and the case with the
    // limit switched on and off again falls back to the untouched Skill Level, hence 0.
    const struct {
        const char* lines[3];
        int elo;
    } cases[] = {
        {{"setoption name Skill Level value 20"}, 0},
        {{"setoption name Skill Level value 0"}, STRENGTH_ELO_MIN},
        {{"setoption name Skill Level value 10", "setoption name UCI_Elo value 1900"}, elo_for_skill(10)},
        {{"setoption name Skill Level value 10", "setoption name UCI_LimitStrength value true"}, 1500},
        {{"setoption name UCI_LimitStrength value true", "setoption name Skill Level value 3",
          "setoption name UCI_Elo value 1900"},
         1900},
        {{"setoption name UCI_Elo value 1700", "setoption name UCI_LimitStrength value true",
          "setoption name UCI_LimitStrength value false"},
         0},
    };
    // Each case gets its own session, since a limit or level left over from the case before would
    // change the result. The lines go straight to the UCI dispatcher because run() would act on
    // the fixture's session.
    for (const auto& c : cases) {
        TextSink lines_sink;
        Session fresh{lines_sink};
        for (const char* line : c.lines)
            if (line) dispatch_uci_command(fresh, line);
        EXPECT_EQ(fresh.engine.search_settings().strength.elo, c.elo) << c.lines[0];
        EXPECT_EQ(fresh.engine.search_settings().strength.seed, fresh.clock_seed) << c.lines[0];
        // A clock seed of 0 could not be told from the setting's own 0, so the check above would
        // not show that it had been replaced.
        EXPECT_NE(fresh.clock_seed, 0u);
    }
}

TEST_F(Settings, ClearHashEmptiesTheTableFromEveryFace) {
    constexpr std::uint64_t KEY = 0x9E3779B97F4A7C15;
    // Under UCI a value after the button's name is ignored, while the console refuses one, as the
    // case "option Clear Hash=1" shows above.
    for (const auto& [face, line] :
         {std::pair{UCI, "setoption name Clear Hash"}, std::pair{UCI, "setoption name clear hash value ignored"},
          std::pair{COMMAND, "option Clear Hash"}, std::pair{COMMAND, "OPTION clear hash"}}) {
        TransTable& table = SearcherAccess::table(session.engine);
        TransTableCounters counters;
        // The entry is stored anew in each round, because the line of the round before has emptied
        // the table.
        table.store(KEY, Move::normal(12, 28, WHITE, PAWN, NULL_KIND), 10, 5, EXACT_BOUND, counters);
        // Without a hit here the miss after the command would prove nothing.
        ASSERT_TRUE(table.probe(KEY, counters).hit);
        EXPECT_EQ(run(face, line), "") << line;
        EXPECT_FALSE(table.probe(KEY, counters).hit) << line;
    }
}

// The search's lines are whole (continued from the table) under UCI always,
// and in the console and under xboard with the selective search.
TEST(WholeLines, UnderUciAndWithTheSelectiveSearch) {
    // The two uci cases expect whole lines with the selective search off as well as on; in the
    // other faces the result follows the switch.
    const struct {
        const char* face;  // the line that chooses the face, if any
        const char* selective;
        const char* go;
        bool whole;
    } cases[] = {
        {nullptr, "option Selective Search=0", "go", false},
        {nullptr, "option Selective Search=1", "go", true},
        {"xboard", "option Selective Search=0", "go", false},
        {"xboard", "option Selective Search=1", "go", true},
        {"uci", "setoption name Selective Search value false", "go depth 3", true},
        {"uci", "setoption name Selective Search value true", "go depth 3", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.face ? c.face : "console") + ", " + c.selective);
        TextSink sink;
        Session session{sink};
        // The face comes first because the next line is written in its syntax: "setoption" for
        // UCI, "option" for the others.
        if (c.face) session.run_line(c.face);
        for (const char* line : {c.selective, "sd 3", c.go}) session.run_line(line);
        // The search goes on after run_line() returns, so the output is complete only once it has
        // been waited for.
        session.wait_for_search();
        // "move " is also the tail of "bestmove ", so one search of the text serves all three
        // faces.
        EXPECT_NE(sink.take_out().find("move "), std::string::npos) << "no move played";
        EXPECT_EQ(session.engine.search_settings().whole_lines, c.whole);
    }
}

}  // namespace
