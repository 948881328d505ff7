/*
 * Pins the exact text that the EPD and PGN tools write. The first tests call functions that only
 * build strings and need no session. The DUMPPGN tests run dump_pgn() in a session of their own
 * and read the trace and the errors from a TextSink, which keeps the two streams apart.
 */
#include <gtest/gtest.h>

#include <string>

#include "session/actions.hpp"
#include "session/output_sink.hpp"
#include "session/session.hpp"
#include "session/tool_output.hpp"
#include "tests/unit/tools_helpers.hpp"

namespace {

TEST(ToolOutput, EpdLines) {
    const std::string pos = "8/8/8/8/8/8/8/K6k w - -";
    // The counts need not be true of the position, as the text is built from the arguments alone.
    // The last count is the one printed, and the one before it is what it must equal.
    // 18446744073709551615 is the largest unsigned 64-bit number.
    const struct {
        std::string text;
        std::string expected;
    } cases[] = {
        {epd_perft_text(pos, 3, 97862, 97862), "PASS 97862\n"},
        {epd_perft_text(pos, 3, 97863, 97862), "FAIL 97862\nPosition " + pos + " fails at depth 3.\n"},
        {epd_perft_text(pos, 1, 18446744073709551615u, 20), "FAIL 20\nPosition " + pos + " fails at depth 1.\n"},
        {epd_trying_text(pos, "Kb2"), "Trying " + pos + " bm Kb2\n"},
        {epd_verdict_text(pos, "Kb2", true), "PASS: " + pos + " bm Kb2\n\n"},
        {epd_verdict_text(pos, "Kb2", false), "FAIL: " + pos + " bm Kb2\n\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.text, c.expected);
}

// A reader's error with a context shows the context first: the SAN reader's
// board comes before the PGN reader's line.
TEST(ToolOutput, PgnErrors) {
    // An error without a context gives only the reader's line.
    EXPECT_EQ(pgn_error_text(TextError("Bad result string: *")), "Parse error reading PGN:Bad result string: *\n");
    EXPECT_EQ(pgn_error_text(TextError("from_san: failed parsing Qxe8", "Error parsing a SAN string: Qxe8\nboard\n")),
              "Error parsing a SAN string: Qxe8\nboard\nParse error reading PGN:from_san: failed parsing Qxe8\n");
    EXPECT_EQ(pgn_unopened_text("all.pgn"), "Cannot open the PGN file \"all.pgn\"\n");
}

TEST(DumpPgn, TracesEachGame) {
    // Each trace ends with one more attempt, which finds no game and stops the loop; an empty file
    // gives that attempt alone.
    const struct {
        const char* file;
        const char* trace;
    } cases[] = {
        {"two-games.pgn",
         "Reading a game...\nFinished a game.\n\nReading a game...\nFirstFinished a game.\n\n"
         "Reading a game...\nSecondNull game.\n"},
        {"empty.pgn", "Reading a game...\nNull game.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        TextSink sink;
        Session session(sink);
        dump_pgn(session, data_path(c.file));
        EXPECT_EQ(sink.take_out(), c.trace);
    }
}

TEST(DumpPgn, MissingFileGetsOneLineNamingIt) {
    TextSink sink;
    Session session(sink);
    dump_pgn(session, "no-such-file.pgn");
    EXPECT_EQ(sink.take_err(), "Cannot open the PGN file \"no-such-file.pgn\"\n");
    // The trace must not even begin: no "Reading a game..." for a file that did not open.
    EXPECT_EQ(sink.take_out(), "");
}

// A game DUMPPGN cannot read gets the reader's error on standard error, and
// the trace goes on with the next game.
TEST(DumpPgn, ParseErrorsGoToStandardError) {
    // White's queen cannot reach e8 on move 2, so the first game breaks off there. Its leftover
    // "Nc6 1-0" must be skipped for the second game to be read from its own tags. A game's Event
    // shows in the round after it, run together with the next words: "AFinished a game."
    TempFile file("[Event \"A\"]\n1. e4 e5 2. Qxe8 Nc6 1-0\n\n[Event \"B\"]\n1. d4 0-1\n");
    TextSink sink;
    Session session(sink);
    dump_pgn(session, file.path());
    const std::string errors = sink.take_err();
    EXPECT_EQ(sink.take_out(),
              "Reading a game...\nFinished a game.\n\nReading a game...\nAFinished a game.\n\n"
              "Reading a game...\nBNull game.\n");
    EXPECT_EQ(errors.rfind("Error parsing a SAN string: Qxe8\n", 0), 0u) << errors;
    // The board printed between the two messages is left unchecked.
    EXPECT_NE(errors.find("\nParse error reading PGN:from_san: failed parsing Qxe8\n"), std::string::npos) << errors;
}

}  // namespace
