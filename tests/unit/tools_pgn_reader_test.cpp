/*
 * Checks how PgnReader turns PGN text into games. Each test opens a file, calls read_game
 * repeatedly on one PgnGame, and looks at the game's moves, result and tags together with the
 * status left in the reader. Small hand-written texts go through a table of cases and a TempFile,
 * while larger collections come from the test data directory and are checked by counts and totals.
 * Parse errors are expected through the on_error callback, with nothing written to standard error.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "notation/fen.hpp"
#include "notation/notation.hpp"
#include "tests/unit/tools_helpers.hpp"
#include "tools/pgn_reader.hpp"

namespace {

// Joins the moves with single spaces and no trailing one, so a list can be compared as one string,
// such as "e2e4 e7e5". An empty list gives "", which is what the cases expect for a game that
// failed before its first move.
std::string coordinates(const std::vector<Move>& moves) {
    std::string text;
    for (Move m : moves) {
        if (!text.empty()) text += ' ';
        text += to_coordinate(m);
    }
    return text;
}

// What one call of read_game must leave behind. Moves read before a fault stay in the list, so a
// game can pair "e2e4 e7e5" with READ_ERROR.
struct ExpectedGame {
    std::string moves;  // coordinate notation, space-separated
    int result;
    // READ_OK does not imply a result: move text cut off by the end of the file also gives it,
    // with RESULT_UNSET. READ_BROKEN is expected where the file ends inside or right after the tag
    // pairs.
    int status;
    // "LONG" is a marker, not a literal value: the test then checks the length and content of the
    // tag instead of comparing it.
    std::string event;
};

struct ReadCase {
    const char* name;
    std::string text;
    std::vector<ExpectedGame> games;  // after these, the next read reports READ_END
    std::vector<std::string> errors;  // the parse errors reported, in order
};

// Long enough to exceed the reader's bounds: as a tag value it may be cut but must keep over 60000
// characters, and as a bad move only its first 256 appear in the error message.
const std::string LONG_WORD(100000, 'x');

// Cases with two games check recovery: after a fault the rest of that game is skipped, so "Nc6
// 1-0" following the rejected Qxe8 adds neither move nor result, and the next Event tag starts a
// clean game.
std::vector<ReadCase> read_cases() {
    return {
        {"moves without tags",
         "1. e4 e5 2. Nf3 Nc6 1-0\n",
         {{"e2e4 e7e5 g1f3 b8c6", RESULT_WHITE_WON, READ_OK, ""}},
         {}},
        {"comment and variation skipped, star result",
         "1. e4 {a comment} e5 (1... c5 2. Nf3) 2. Nf3 *\n",
         {{"e2e4 e7e5 g1f3", RESULT_UNSET, READ_ERROR, ""}},
         {"Bad result string: *"}},
        {"nested variations", "1. d4 (1. e4 (1. c4) e5) d5 0-1", {{"d2d4 d7d5", RESULT_BLACK_WON, READ_OK, ""}}, {}},
        // Inside a variation nothing is read, so a parenthesis in a comment
        // there counts, and this variation runs to the end of the file.
        {"parenthesis in a comment inside a variation",
         "1. d4 (1. e4 {see (below}) d5 0-1",
         {{"d2d4", RESULT_UNSET, READ_OK, ""}},
         {}},
        {"token the SAN reader rejects, then the next game",
         "[Event \"A\"]\n1. e4 e5 2. Qxe8 Nc6 1-0\n\n[Event \"B\"]\n1. d4 0-1\n",
         {{"e2e4 e7e5", RESULT_UNSET, READ_ERROR, "A"}, {"d2d4", RESULT_BLACK_WON, READ_OK, "B"}},
         {"from_san: failed parsing Qxe8"}},
        {"castling where it is not legal",
         "[Event \"A\"]\n1. e4 e5 2. O-O 1-0\n[Event \"B\"]\n1. c4 1/2-1/2",
         {{"e2e4 e7e5", RESULT_UNSET, READ_ERROR, "A"}, {"c2c4", RESULT_DRAW, READ_OK, "B"}},
         {"from_san: failed parsing O-O"}},
        {"a move leaving the king in check",
         "1. f3 e5 2. Kf2 Qh4+ 3. Kg3 1-0",
         {{"f2f3 e7e5 e1f2 d8h4", RESULT_UNSET, READ_ERROR, ""}},
         {"from_san: failed parsing Kg3"}},
        {"FEN tag with Black to move and 1...",
         "[FEN \"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1\"]\n\n1... e5 2. Nf3 1-0\n",
         {{"e7e5 g1f3", RESULT_WHITE_WON, READ_OK, ""}},
         {}},
        {"bad FEN tag, then the next game",
         "[Event \"A\"]\n[FEN \"8/8/8/8/8/8/8/8 w - - 0 1\"]\n1. e4 1-0\n[Event \"B\"]\n1. e4 0-1\n",
         {{"", RESULT_UNSET, READ_ERROR, "A"}, {"e2e4", RESULT_BLACK_WON, READ_OK, "B"}},
         {"FEN position needs a king of each colour"}},
        {"lone glyph ignored", "1. e4 ! e5 ?  2. Nf3 +/- 1-0", {{"e2e4 e7e5 g1f3", RESULT_WHITE_WON, READ_OK, ""}}, {}},
        {"glyph outside the list goes to the SAN reader",
         "1. e4 !! e5 1-0",
         {{"e2e4", RESULT_UNSET, READ_ERROR, ""}},
         {"from_san: failed parsing !!"}},
        {"numeric glyph goes to the SAN reader",
         "1. e4 $1 e5 1-0",
         {{"e2e4", RESULT_UNSET, READ_ERROR, ""}},
         {"from_san: failed parsing $1"}},
        {"closing bracket inside quotes",
         "[Event \"a]b\"]\n1. e4 1-0\n",
         {{"e2e4", RESULT_WHITE_WON, READ_OK, "a]b"}},
         {}},
        {"file ends right after 1-0", "1. e4 e5 1-0", {{"e2e4 e7e5", RESULT_WHITE_WON, READ_OK, ""}}, {}},
        {"file ends inside the move text",
         "[Event \"A\"]\n1. e4 e5 2.",
         {{"e2e4 e7e5", RESULT_UNSET, READ_OK, "A"}},
         {}},
        {"file ends inside a comment", "1. e4 {unfinished", {{"e2e4", RESULT_UNSET, READ_OK, ""}}, {}},
        {"file ends inside a variation", "1. e4 (1. d4 d5", {{"e2e4", RESULT_UNSET, READ_OK, ""}}, {}},
        {"file ends inside a tag pair", "[Event \"A\"]\n[Site \"nowh", {{"", RESULT_UNSET, READ_BROKEN, "A"}}, {}},
        {"file ends after the tag pairs",
         "[Event \"A\"]\n[Site \"B\"]\n\n",
         {{"", RESULT_UNSET, READ_BROKEN, "A"}},
         {}},
        {"an unclosed tag of any length",
         "[Event \"" + LONG_WORD + "\"]\n[Site \"" + LONG_WORD + "\n1. e4 1-0",
         {{"", RESULT_UNSET, READ_BROKEN, "LONG"}},
         {}},
        {"a tag of any length, closed",
         "[Event \"" + LONG_WORD + "\"]\n1. e4 1-0",
         {{"e2e4", RESULT_WHITE_WON, READ_OK, "LONG"}},
         {}},
        {"a move token of any length",
         "1. e4 " + LONG_WORD + " 1-0\n[Event \"B\"]\n1. d4 1-0",
         {{"e2e4", RESULT_UNSET, READ_ERROR, ""}, {"d2d4", RESULT_WHITE_WON, READ_OK, "B"}},
         {"from_san: failed parsing " + LONG_WORD.substr(0, 256)}},
        {"empty file", "", {}, {}},
    };
}

TEST(PgnReader, ReadsEachCaseAsWritten) {
    for (const ReadCase& c : read_cases()) {
        SCOPED_TRACE(c.name);
        // Declared before the reader and so destroyed after it; the file exists for every read of
        // the case.
        TempFile file(c.text);
        PgnReader reader;
        ASSERT_TRUE(reader.open(file.path()));
        std::vector<std::string> reported;
        // Set before the first read, so that no error can go unrecorded.
        reader.on_error = [&reported](const TextError& error) { reported.push_back(error.what()); };
        // One game object serves all reads of a case, so leftovers would show: the second game
        // must hold "d2d4" alone, not the first game's moves before it.
        PgnGame game;
        ::testing::internal::CaptureStderr();
        for (const ExpectedGame& expected : c.games) {
            reader.read_game(game);
            EXPECT_EQ(coordinates(game.moves), expected.moves);
            EXPECT_EQ(game.result, expected.result);
            EXPECT_EQ(reader.status, expected.status);
            // Long values are cut to a bound, which must keep most of them.
            const std::string event = game.tag("Event");
            if (expected.event == "LONG") {
                EXPECT_GT(event.size(), 60000u);
                EXPECT_LE(event.size(), LONG_WORD.size());
                // A cut value may hold nothing but the word itself, so no quote or following text
                // has slipped in.
                EXPECT_EQ(event.find_first_not_of('x'), std::string::npos);
            } else {
                EXPECT_EQ(event, expected.event);
            }
        }
        // The first extra read shows that no surplus game follows, the second that the end is a
        // lasting state.
        reader.read_game(game);
        EXPECT_EQ(reader.status, READ_END);
        reader.read_game(game);
        EXPECT_EQ(reader.status, READ_END);
        // Compared after the extra reads, so an error reported at the end of the file would fail
        // the case too.
        EXPECT_EQ(reported, c.errors);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    }
}

TEST(PgnReader, LaterTagReplacesEarlierAndValuesAreTrimmed) {
    TempFile file("[Event \"one\"]\n[Event   \"  two\t\" ]\n[White \"x\"]\n1. e4 1-0");
    PgnReader reader;
    ASSERT_TRUE(reader.open(file.path()));
    PgnGame game;
    reader.read_game(game);
    EXPECT_EQ(game.tag("Event"), "two");
    // Three pairs but two names: the second Event replaces the first instead of being stored
    // beside it.
    EXPECT_EQ(game.tags.size(), 2u);
}

TEST(PgnReader, GameLongerThanAnyMoveList) {
    PgnReader reader;
    ASSERT_TRUE(reader.open(data_path("long-game.pgn")));
    PgnGame game;
    reader.read_game(game);
    EXPECT_EQ(reader.status, READ_OK);
    EXPECT_EQ(game.moves.size(), 600u);
    EXPECT_EQ(game.result, RESULT_DRAW);
    // After the read, the reader's board stands at the final position. With 600 half-moves and no
    // capture or pawn move the clock reads 600, and the move number is 1 + 600 / 2 = 301.
    EXPECT_EQ(to_fen(reader.board), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 600 301");
}

TEST(PgnReader, MissingFileEndsAtOnce) {
    PgnReader reader;
    EXPECT_FALSE(reader.open("no-such-directory/no-such-file.pgn"));
    EXPECT_EQ(reader.status, READ_BROKEN);
    PgnGame game;
    reader.read_game(game);
    // Reading after a failed open ends at once, so a loop that runs until READ_END also stops when
    // the file is missing.
    EXPECT_EQ(reader.status, READ_END);
    EXPECT_TRUE(game.moves.empty());
}

// Games written by xboard in match mode between Debian engines; the counts
// and results were taken from the file independently of this reader.
TEST(PgnReader, RealXboardGames) {
    // Half-moves per game, in file order; results below runs parallel to it, one entry per game.
    const std::vector<int> plies = {39, 126, 48,  86, 87,  117, 132, 90,  107, 122, 89, 92,  127, 108,
                                    81, 44,  70,  85, 142, 49,  80,  135, 151, 138, 71, 44,  95,  118,
                                    43, 48,  121, 88, 91,  38,  77,  195, 116, 158, 79, 150, 79,  80};
    const std::vector<int> results = {-1, 1, 1, -1, 0, -1, 1, 1, 0, 1, 0, 1, 0, 1, 0, 1, 1, 0, 1, 0, 1,
                                      0,  0, 1, 0,  1, 0,  1, 0, 1, 0, 1, 0, 1, 0, 0, 1, 1, 0, 1, 0, 1};
    PgnReader reader;
    ASSERT_TRUE(reader.open(data_path("xboard-games.pgn")));
    PgnGame game;
    std::size_t count = 0;
    ::testing::internal::CaptureStderr();
    // The next read comes before ++count, and the loop tests its status afterwards, so the read
    // that meets READ_END is not taken for a game.
    for (reader.read_game(game); reader.status != READ_END; reader.read_game(game), ++count) {
        // Stops the test before a surplus game could index past the two lists.
        ASSERT_LT(count, plies.size());
        EXPECT_EQ(reader.status, READ_OK);
        EXPECT_EQ(int(game.moves.size()), plies[count]) << "game " << count + 1;
        EXPECT_EQ(game.result, results[count]) << "game " << count + 1;
    }
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    // The loop alone would not notice missing games.
    EXPECT_EQ(count, 42u);
}

// A match runner's games, 80 of them from a FEN tag: each game's start is
// the position of its tag, and every game reads to its result.
TEST(PgnReader, RealGamesFromFenTags) {
    PgnReader reader;
    ASSERT_TRUE(reader.open(data_path("mixed-games.pgn")));
    PgnGame game;
    int count = 0, from_fen = 0;
    std::size_t plies = 0;
    ::testing::internal::CaptureStderr();
    for (reader.read_game(game); reader.status != READ_END; reader.read_game(game), ++count) {
        EXPECT_EQ(reader.status, READ_OK);
        // Needed beside the status check, since READ_OK can also come with no result.
        EXPECT_NE(game.result, RESULT_UNSET);
        // Compared as text, so a game without the PlyCount tag fails as well.
        EXPECT_EQ(std::to_string(game.moves.size()), game.tag("PlyCount"));
        const std::string fen = game.tag("FEN");
        if (!fen.empty()) {
            ++from_fen;
            // start_board keeps the tag's position even though the game's moves have been read by
            // now.
            EXPECT_EQ(to_fen(reader.start_board), fen);
        }
        plies += game.moves.size();
    }
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(count, 200);
    EXPECT_EQ(from_fen, 80);
    EXPECT_EQ(plies, 17067u);
}

}  // namespace
