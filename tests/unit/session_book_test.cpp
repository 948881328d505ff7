// The book and clock settings in a session: Book File under UCI and the
// console (a string, cleared by an empty text), Move Overhead reaching the
// clock rules of both, and a book that stops being readable while in use.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "board/apply.hpp"
#include "movegen/genmoves.hpp"
#include "notation/notation.hpp"
#include "notation/polyglot.hpp"
#include "session/settings.hpp"
#include "session_fixture.hpp"
#include "tests/unit/tools_helpers.hpp"

namespace {

class BookSettings : public SessionTest {
  protected:
    std::string book_file() { return setting_named("Book File").text(session); }
};

TEST_F(BookSettings, BookFileUnderEachFace) {
    const std::string book = data_path("book.bin");
    const std::string missing = (std::filesystem::temp_directory_path() / "tarvold_no_such_book.bin").string();
    const struct {
        Face face;
        std::string line;
        std::string answer;  // the start of the one line answered, or nothing
        std::string file;    // Book File afterwards
    } cases[] = {
        {UCI, "setoption name Book File value " + book, "", book},
        {UCI, "setoption name Book File value " + missing, "info string cannot open the book " + missing, book},
        {UCI, "setoption name book file value <empty>", "", ""},
        {UCI, "setoption name Book File value " + book, "", book},
        {UCI, "setoption name Book File", "", ""},
        {COMMAND, "option Book File=" + book, "", book},
        {COMMAND, "option Book File=" + missing,
         "Error (cannot open the book " + missing + "): option Book File=" + missing, book},
        {COMMAND, "option Book File", "Error (Book File needs a value): option Book File", book},
        {COMMAND, "option Book File=", "", ""},
    };
    for (const auto& c : cases) {
        const std::string answer = run(c.face, c.line);
        if (c.answer.empty()) {
            EXPECT_EQ(answer, "") << c.line;
        } else {
            EXPECT_EQ(answer.rfind(c.answer, 0), 0u) << c.line << ": " << answer;
            EXPECT_EQ(answer.find('\n'), answer.size() - 1) << c.line << ": one line, not " << answer;
        }
        EXPECT_EQ(book_file(), c.file) << c.line;
    }
}

TEST_F(BookSettings, NumbersAndChecksRefuseWhatIsOutOfRange) {
    const struct {
        Face face;
        const char* line;
        const char* answer;
    } cases[] = {
        {UCI, "setoption name Move Overhead value 5001", "info string Move Overhead takes milliseconds from 0 to 5000"},
        {UCI, "setoption name Random Seed value 2147483648", "info string Random Seed takes a seed from 0 to "},
        {UCI, "setoption name OwnBook value yes", "info string OwnBook takes true or false, not yes"},
        {COMMAND, "option Move Overhead=-1", "Error (Move Overhead takes milliseconds from 0 to 5000, not -1)"},
        {COMMAND, "option Random Seed=seven", "Error (Random Seed takes a seed from 0 to 2147483647, not seven)"},
        {COMMAND, "option OwnBook=true", "Error (OwnBook takes 1 or 0, not true)"},
    };
    run(COMMAND, "option Move Overhead=250");
    run(COMMAND, "option Random Seed=99");
    run(UCI, "setoption name OwnBook value true");
    for (const auto& c : cases) {
        const std::string answer = run(c.face, c.line);
        EXPECT_EQ(answer.rfind(c.answer, 0), 0u) << c.line << ": " << answer;
        EXPECT_EQ(setting_named("Move Overhead").value(session), 250) << c.line;
        EXPECT_EQ(setting_named("Random Seed").value(session), 99) << c.line;
        EXPECT_EQ(setting_named("OwnBook").value(session), 1) << c.line;
    }
}

// The setting reaches the rule of each face: the UCI clock a go states, and
// the xboard and console clock of LEVEL and TIME.
TEST_F(BookSettings, MoveOverheadReachesEveryClockRule) {
    for (const long long overhead : {0, 500}) {
        run(COMMAND, "option Move Overhead=" + std::to_string(overhead));
        run(COMMAND, "level 40 5 0");
        run(COMMAND, "time 30000");
        EXPECT_EQ(game_move_limits(session).time_ms, 300000 / 45 - overhead) << overhead;
        // The time a ponder search is given once its move is played.
        run(UCI, "setoption name Move Overhead value " + std::to_string(overhead));
        run(UCI, "go ponder wtime 5000 btime 5000 movestogo 1");
        EXPECT_EQ(session.uci.time_allowed, 4750 - overhead) << overhead;
        run(UCI, "stop");
        session.wait_for_search();
        sink.take_out();
    }
}

// A book that can no longer be read when the engine is to move (the file
// cut short) is told once; the engine searches its move instead.
TEST_F(BookSettings, ABookThatCannotBeReadIsToldOnceAndPlayGoesOn) {
    TempFile copy(std::string(), ".bin");
    std::filesystem::copy_file(data_path("book.bin"), copy.path(), std::filesystem::copy_options::overwrite_existing);
    run(COMMAND, "option OwnBook=1");
    ASSERT_EQ(run(COMMAND, "option Book File=" + copy.path()), "");
    std::filesystem::resize_file(copy.path(), 0);
    run(COMMAND, "st 1");
    session.run_line("go");
    session.wait_for_search();
    const std::string first = sink.take_out();
    const std::string told = "Error (cannot read the book " + copy.path() + "): playing without the book\n";
    EXPECT_NE(first.find(told), std::string::npos) << first;
    EXPECT_NE(first.find("\nmove "), std::string::npos) << first;
    session.run_line("new");
    session.run_line("go");
    session.wait_for_search();
    const std::string second = sink.take_out();
    EXPECT_EQ(second.find("Error"), std::string::npos) << second;
    EXPECT_NE(second.find("move "), std::string::npos) << second;
}

// A book of one entry, as PolyGlot writes it.
std::string one_entry(std::uint64_t key, Move m) {
    const unsigned code = unsigned(m.to) | unsigned(m.from) << 6;
    std::string bytes;
    for (int i = 7; i >= 0; --i) bytes += char((key >> (8 * i)) & 0xFF);
    bytes += char(code >> 8);
    bytes += char(code & 0xFF);
    bytes += std::string("\0\1\0\0\0\0", 6);
    return bytes;
}

// The opponent plays the reply the engine is pondering on, and it leads into
// the book: the book's move comes at once, the thinking on the opponent's
// time dropped. The book is read at each move, so the entry for the
// pondered position is written once that position is known.
TEST_F(BookSettings, AReplyIntoTheBookIsAnsweredFromItWhilePondering) {
    TempFile file(one_entry(0, NULL_MOVE), ".bin");
    run(COMMAND, "option Book File=" + file.path());
    run(COMMAND, "option OwnBook=1");
    run(COMMAND, "hard");
    run(COMMAND, "st 1");
    session.run_line("go");
    session.wait_for_search();
    session.run_line("ping 1");
    ASSERT_TRUE(session.control.active.has_value());
    ASSERT_EQ(session.control.active->purpose, SearchPurpose::PONDER);
    const Board pondered = session.control.active->root;
    const std::string reply = to_coordinate(session.control.active->shown.reply);
    MoveList moves;
    generate_moves(pondered, moves);
    Move book_move = NULL_MOVE;
    for (Move m : moves) {
        Board after = pondered;
        if (m.promote == NULL_KIND && apply(after, m)) {
            book_move = m;
            break;
        }
    }
    std::ofstream(file.path(), std::ios::binary) << one_entry(polyglot_key(pondered), book_move);
    sink.take_out();
    session.run_line("usermove " + reply);
    EXPECT_FALSE(session.control.active.has_value());
    const std::string answer = sink.take_out();
    EXPECT_NE(answer.find("move " + to_coordinate(book_move) + "\n"), std::string::npos) << answer;
    EXPECT_EQ(session.game.board().last_move, book_move);
}

}  // namespace
