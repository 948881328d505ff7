// The PolyGlot opening book: the format's keys against its published test
// positions, its move codes (castling as the king taking its rook), the
// reading of a book made by PolyGlot itself, the choice by weight, and books
// that cannot be used. The fixture tests/data/book.bin is PolyGlot's book of
// tests/data/book.pgn, made by
//   polyglot make-book -pgn book.pgn -bin book.bin -min-game 1
// (tests/book_faces.py makes it again and checks the bytes are the same).
#include "tools/opening_book.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "board/apply.hpp"
#include "notation/fen.hpp"
#include "notation/notation.hpp"
#include "notation/polyglot.hpp"
#include "tests/unit/tools_helpers.hpp"
#include "util/util.hpp"

namespace {

// The position after moves in coordinates from the start.
Board after_moves(const std::string& moves) {
    Board b = start_position();
    for (const std::string& text : split_words(moves)) {
        const std::optional<Move> m = legal_move_from_coordinate(b, text);
        EXPECT_TRUE(m.has_value()) << text << " in " << moves;
        if (!m) break;
        apply(b, *m);
    }
    return b;
}

std::uint16_t code(const std::string& from, const std::string& to, int promotion = 0) {
    const auto square = [](const std::string& name) { return (name[0] - 'a') + 8 * (name[1] - '1'); };
    return std::uint16_t(promotion << 12 | square(from) << 6 | square(to));
}

// A book file of the given entries, written as PolyGlot writes them.
std::string book_bytes(const std::vector<std::pair<std::uint64_t, BookEntry>>& entries) {
    std::string bytes;
    const auto put = [&bytes](std::uint64_t value, int count) {
        for (int i = count - 1; i >= 0; --i) bytes += char((value >> (8 * i)) & 0xFF);
    };
    for (const auto& [key, entry] : entries) {
        put(key, 8);
        put(entry.move, 2);
        put(entry.weight, 2);
        put(0, 4);
    }
    return bytes;
}

TEST(PolyglotKey, PublishedTestPositions) {
    const struct {
        const char* fen;
        std::uint64_t key;
    } cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 0x463b96181691fc9c},
        // FEN names e3 and d6, but no pawn can take there: no en-passant key.
        {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", 0x823c9b50fd114196},
        {"rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 2", 0x0756b94461c50fb0},
        {"rnbqkbnr/ppp1pppp/8/3pP3/8/8/PPPP1PPP/RNBQKBNR b KQkq - 0 2", 0x662fafb965db29d4},
        // The pawn on e5 can take on f6: the en-passant key is in.
        {"rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3", 0x22a48b5a8e47ff78},
        {"rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPPKPPP/RNBQ1BNR b kq - 0 3", 0x652a607ca3f242c1},
        {"rnbq1bnr/ppp1pkpp/8/3pPp2/8/8/PPPPKPPP/RNBQ1BNR w - - 0 4", 0x00fdd303c946bdd9},
        {"rnbqkbnr/p1pppppp/8/8/PpP4P/8/1P1PPPP1/RNBQKBNR b KQkq c3 0 3", 0x3c8123ea7b067637},
        {"rnbqkbnr/p1pppppp/8/8/P6P/R1p5/1P1PPPP1/1NBQKBNR b Kkq - 0 4", 0x5c3f9b829b279560},
    };
    for (const auto& c : cases) EXPECT_EQ(polyglot_key(board_from_fen_text(c.fen, false)), c.key) << c.fen;
    // The same positions reached by moves, the rights and en-passant squares
    // as the moves leave them.
    EXPECT_EQ(polyglot_key(after_moves("e2e4 d7d5 e4e5 f7f5")), 0x22a48b5a8e47ff78u);
    EXPECT_EQ(polyglot_key(after_moves("a2a4 b7b5 h2h4 b5b4 c2c4 b4c3 a1a3")), 0x5c3f9b829b279560u);
}

TEST(PolyglotMove, CodesAsCoordinates) {
    const char* const CASTLING = "r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq - 0 1";
    const char* const CASTLING_BLACK = "r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R b KQkq - 0 1";
    const char* const PROMOTING = "8/4P3/8/8/8/8/k7/4K3 w - - 0 1";
    const struct {
        const char* name;
        const char* fen;
        std::uint16_t code;
        const char* text;  // as polyglot_move_text gives it
        bool legal;
    } cases[] = {
        {"a pawn's move", START_FEN, code("e2", "e4"), "e2e4", true},
        {"a knight's move", START_FEN, code("g1", "f3"), "g1f3", true},
        {"White castles short: the king takes the h1 rook", CASTLING, code("e1", "h1"), "e1g1", true},
        {"White castles long: the king takes the a1 rook", CASTLING, code("e1", "a1"), "e1c1", true},
        {"Black castles short", CASTLING_BLACK, code("e8", "h8"), "e8g8", true},
        {"Black castles long", CASTLING_BLACK, code("e8", "a8"), "e8c8", true},
        {"a rook from e1 to h1 is a rook's move", "4k3/8/8/8/8/8/8/K3R3 w - - 0 1", code("e1", "h1"), "e1h1", true},
        {"the king on e1 without a rook on h1", "4k3/8/8/8/8/8/8/4K3 w - - 0 1", code("e1", "h1"), "e1h1", false},
        {"castling through a blocked path is no move", START_FEN, code("e1", "h1"), "e1g1", false},
        {"a promotion to a queen", PROMOTING, code("e7", "e8", 4), "e7e8q", true},
        {"a promotion to a knight", PROMOTING, code("e7", "e8", 1), "e7e8n", true},
        {"a promotion to a rook", PROMOTING, code("e7", "e8", 3), "e7e8r", true},
        {"a pawn's step to the last rank names its piece", PROMOTING, code("e7", "e8"), "e7e8", false},
        {"no promotion piece beyond the queen", PROMOTING, code("e7", "e8", 5), "", false},
        {"the empty move a1a1", START_FEN, 0, "", false},
        {"a move no piece can make", START_FEN, code("e2", "e5"), "e2e5", false},
    };
    for (const auto& c : cases) {
        const Board b = board_from_fen_text(c.fen, false);
        EXPECT_EQ(polyglot_move_text(b, c.code), c.text) << c.name;
        const std::optional<Move> m = polyglot_move(b, c.code);
        EXPECT_EQ(m.has_value(), c.legal) << c.name;
        if (m && c.legal) {
            // The engine's own coordinates write the promotion in upper case.
            std::string expected = c.text;
            if (expected.size() > 4) expected[4] = char(std::toupper(expected[4]));
            EXPECT_EQ(to_coordinate(*m), expected) << c.name;
        }
    }
}

class FixtureBook : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(book.open(data_path("book.bin")), ""); }

    // The book's moves in the position after moves, with their weights.
    std::map<std::string, int> moves_after(const std::string& moves) {
        const Board b = after_moves(moves);
        const std::optional<std::vector<BookEntry>> entries = book.entries(polyglot_key(b));
        EXPECT_TRUE(entries.has_value()) << moves;
        std::map<std::string, int> found;
        for (const BookEntry& entry : entries.value_or(std::vector<BookEntry>{})) {
            const std::optional<Move> m = polyglot_move(b, entry.move);
            found[m ? to_coordinate(*m) : "illegal " + polyglot_move_text(b, entry.move)] = entry.weight;
        }
        return found;
    }

    OpeningBook book;
};

// The weights are PolyGlot's: two for a win, one for a draw, over the games
// of the PGN that play the move; a move only lost with has none and is left
// out of the book.
TEST_F(FixtureBook, OffersThePgnMovesWithTheirWeights) {
    using Moves = std::map<std::string, int>;
    const struct {
        const char* name;
        const char* moves;
        Moves offered;
    } cases[] = {
        {"the start: e4 in four games, d4 in one", "", Moves{{"e2e4", 5}, {"d2d4", 2}}},
        {"Black's answers to e4; Nf6 lost its game", "e2e4", Moves{{"e7e5", 1}, {"c7c5", 2}}},
        {"White's third moves", "e2e4 e7e5 g1f3 b8c6", Moves{{"f1c4", 1}, {"f1b5", 2}}},
        {"White castles short", "e2e4 e7e5 g1f3 b8c6 f1c4 f8c5", Moves{{"e1g1", 1}}},
        {"Black castles short", "e2e4 e7e5 g1f3 b8c6 f1c4 f8c5 e1g1 g8f6 d2d3", Moves{{"e8g8", 1}}},
        {"White castles long", "d2d4 d7d5 b1c3 g8f6 c1f4 e7e6 d1d2 f8e7", Moves{{"e1c1", 2}}},
        {"an en-passant capture, found by the en-passant key", "e2e4 g8f6 e4e5 d7d5", Moves{{"e5d6", 2}}},
        {"the book's first entry", "d2d4 d7d5", Moves{{"b1c3", 2}}},
        {"the book's last entry", "e2e4 g8f6", Moves{{"e4e5", 2}}},
        {"Black's moves of a lost game are not in the book", "d2d4", Moves{}},
        {"a position the PGN never reached", "a2a3", Moves{}},
    };
    for (const auto& c : cases) EXPECT_EQ(moves_after(c.moves), c.offered) << c.name;
}

// Every random number picks a move, and the numbers pick each move in
// proportion to its weight: e4 five times in seven, d4 twice.
TEST_F(FixtureBook, PicksInProportionToTheWeights) {
    const Board b = start_position();
    const std::vector<BookEntry> entries = book.entries(polyglot_key(b)).value();
    std::map<std::string, int> picked;
    for (std::uint64_t random = 0; random < 7; ++random) {
        const std::optional<Move> m = pick_book_move(b, entries, random);
        ASSERT_TRUE(m.has_value());
        ++picked[to_coordinate(*m)];
    }
    EXPECT_EQ(picked, (std::map<std::string, int>{{"e2e4", 5}, {"d2d4", 2}}));
    std::mt19937_64 random(7);
    int e4 = 0;
    for (int i = 0; i < 7000; ++i) e4 += to_coordinate(pick_book_move(b, entries, random()).value()) == "e2e4";
    EXPECT_NEAR(e4, 5000, 200);
}

// A move that is not legal in the position (a book made for another
// position under the same key, a damaged entry) is never played, nor is
// one of weight 0; when nothing is left the book has no move.
TEST(BookChoice, SkipsIllegalAndWeightlessMoves) {
    const Board b = start_position();
    const std::vector<BookEntry> with_one_playable = {
        {code("e2", "e5"), 1000}, {0, 500}, {code("g1", "f3"), 0}, {code("e1", "h1"), 300}, {code("b1", "c3"), 3}};
    for (std::uint64_t random : {0ull, 1ull, 2ull, 999ull, 123456789ull, ~0ull})
        EXPECT_EQ(to_coordinate(pick_book_move(b, with_one_playable, random).value()), "b1c3") << random;
    const std::vector<BookEntry> none_playable = {{code("e2", "e5"), 1000}, {code("g1", "f3"), 0}};
    EXPECT_FALSE(pick_book_move(b, none_playable, 5).has_value());
    EXPECT_FALSE(pick_book_move(b, {}, 5).has_value());
}

// The binary search finds a key's entries wherever they stand in a larger
// book: first, last, among neighbours with nearby keys.
TEST(BookReading, FindsEveryKeyOfASortedBook) {
    std::vector<std::pair<std::uint64_t, BookEntry>> entries;
    for (std::uint64_t i = 0; i < 300; ++i)
        for (std::uint64_t repeat = 0; repeat < 1 + i % 3; ++repeat)
            entries.push_back({i * 0x0123456789ABCDull + 1, BookEntry{std::uint16_t(i), std::uint16_t(repeat + 1)}});
    TempFile file(book_bytes(entries), ".bin");
    OpeningBook book;
    ASSERT_EQ(book.open(file.path()), "");
    for (std::uint64_t i = 0; i < 300; ++i) {
        const std::vector<BookEntry> found = book.entries(i * 0x0123456789ABCDull + 1).value();
        ASSERT_EQ(found.size(), 1 + i % 3) << i;
        for (std::size_t n = 0; n < found.size(); ++n) {
            EXPECT_EQ(found[n].move, i) << i;
            EXPECT_EQ(found[n].weight, n + 1) << i;
        }
        EXPECT_TRUE(book.entries(i * 0x0123456789ABCDull + 2).value().empty()) << i;
    }
    EXPECT_TRUE(book.entries(0).value().empty());
    EXPECT_TRUE(book.entries(~0ull).value().empty());
}

// A file that is no book is refused with the reason, and the book open
// before stays open; a book that can no longer be read says so.
TEST(BookReading, RefusesWhatIsNoBook) {
    const std::string missing = (std::filesystem::temp_directory_path() / "tarvold_no_such_book.bin").string();
    TempFile odd_size(std::string(17, 'x'), ".bin");
    const std::string folder = std::filesystem::temp_directory_path().string();
    const struct {
        const char* name;
        std::string path;
        std::string reason;
    } cases[] = {
        {"a missing file", missing, "cannot open the book " + missing},
        {"a size that is not a multiple of 16", odd_size.path(),
         "the book " + odd_size.path() + " is no PolyGlot book: its size is not a multiple of 16 bytes"},
        {"a folder", folder, "the book " + folder + " is a folder"},
    };
    OpeningBook book;
    ASSERT_EQ(book.open(data_path("book.bin")), "");
    for (const auto& c : cases) {
        EXPECT_EQ(book.open(c.path), c.reason) << c.name;
        EXPECT_EQ(book.path(), data_path("book.bin")) << c.name;
        EXPECT_EQ(book.entries(polyglot_key(start_position())).value().size(), 2u) << c.name;
    }
    TempFile empty("", ".bin");
    EXPECT_EQ(book.open(empty.path()), "");
    EXPECT_TRUE(book.entries(polyglot_key(start_position())).value().empty());
}

TEST(BookReading, ABookCutShortAfterOpeningCannotBeRead) {
    TempFile file(book_bytes({{polyglot_key(start_position()), BookEntry{code("e2", "e4"), 1}}}), ".bin");
    OpeningBook book;
    ASSERT_EQ(book.open(file.path()), "");
    std::filesystem::resize_file(file.path(), 0);
    EXPECT_FALSE(book.entries(polyglot_key(start_position())).has_value());
}

}  // namespace
