#include "notation/notation.hpp"

#include <gtest/gtest.h>

#include <string>

#include "board/apply.hpp"
#include "movegen/genmoves.hpp"
#include "notation/fen.hpp"
#include "util/text_error.hpp"

namespace {

Board fen(const char* text) { return board_from_fen_text(text, false); }

}  // namespace

TEST(NotationTest, FromSanReadsLegalMoves) {
    const struct {
        const char* fen;
        const char* san;
        const char* move;
    } cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "e4", "e2e4"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "Nf3", "g1f3"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "Nf3+", "g1f3"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "Nf3#", "g1f3"},
        // Lower-case b is a file; upper-case B the bishop.
        {"4k3/8/8/8/8/2n5/1P6/B3K3 w - - 0 1", "bxc3", "b2c3"},
        {"4k3/8/8/8/8/2n5/3P4/B3K3 w - - 0 1", "Bxc3", "a1c3"},
        {"4k3/8/8/8/8/2n5/3P4/B3K3 w - - 0 1", "dxc3", "d2c3"},
        // Disambiguation by file, by rank and by both.
        {"4k3/8/8/8/8/8/8/R4RK1 w - - 0 1", "Rad1", "a1d1"},
        {"4k3/8/8/8/8/8/8/R4RK1 w - - 0 1", "Rfd1", "f1d1"},
        {"4k3/8/8/6N1/8/8/8/4K1N1 w - - 0 1", "N5f3", "g5f3"},
        {"4k3/8/8/6N1/8/8/8/4K1N1 w - - 0 1", "N1f3", "g1f3"},
        {"4k3/8/8/8/8/Q7/8/Q1Q1K3 w - - 0 1", "Qa1b2", "a1b2"},
        // Ambiguous text: the first legal move in generation order.
        {"4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1", "Nd2", "b1d2"},
        // A pinned knight is passed over.
        {"4k3/4r3/8/8/8/8/4N3/4KN2 w - - 0 1", "Ng3", "f1g3"},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "exd6", "e5d6"},
        {"4k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a8=Q+", "a7a8Q"},
        {"1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1", "axb8=N", "a7b8N"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "O-O", "e1g1"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "O-O-O", "e1c1"},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "O-O+", "e8g8"},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "O-O-O", "e8c8"},
    };
    for (const auto& c : cases) {
        const Board b = fen(c.fen);
        Move m = NULL_MOVE;
        EXPECT_NO_THROW(m = from_san(b, c.san)) << c.fen << ' ' << c.san;
        EXPECT_EQ(to_coordinate(m), c.move) << c.fen << ' ' << c.san;
        Board copy = b;
        EXPECT_TRUE(apply(copy, m)) << c.san;
    }
}

// Texts that name no legal move fail with the SAN reader's message and the
// board as its context, and the reader itself writes nothing; castling is
// read only where it is legal.
TEST(NotationTest, FromSanRefusesWhatIsNoLegalMove) {
    const struct {
        const char* fen;
        const char* san;
    } cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "Nxf3"},  // f3 is empty
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "e5"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "O-O"},  // pieces in the way
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "0-0"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "N"},    // no target
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "Nf"},   // target without rank
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "Ni3"},  // off the board
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "e9"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", ""},
        {"r3k2r/8/8/8/8/8/8/R3K2R w kq - 0 1", "O-O"},  // no right
        {"r3k2r/8/8/8/8/8/8/R3K2R w kq - 0 1", "O-O-O"},
        {"4kr2/8/8/8/8/8/8/R3K2R w KQ - 0 1", "O-O"},     // through check
        {"4r1k1/8/8/8/8/8/8/R3K2R w KQ - 0 1", "O-O-O"},  // in check
        {"4k3/8/8/8/8/8/8/4K1R1 w - - 0 1", "O-O"},       // a rook's e1g1 is no castling
        {"4k3/4r3/8/8/8/8/4N3/4K3 w - - 0 1", "Nc3"},     // pinned
        {"4k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a8"},         // promotion letter missing
        {"4k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a8="},
        {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "Ra2=Q"},      // no promotion here
        {"4k3/8/8/8/8/Q7/8/Q1Q1K3 w - - 0 1", "Qa1xb2"},  // b2 is empty
    };
    for (const auto& c : cases) {
        const Board b = fen(c.fen);
        ::testing::internal::CaptureStderr();
        try {
            from_san(b, c.san);
            ADD_FAILURE() << c.fen << ' ' << c.san << " was read";
        } catch (const TextError& error) {
            EXPECT_EQ(std::string(error.what()), std::string("from_san: failed parsing ") + c.san) << c.san;
            EXPECT_EQ(error.context, "Error parsing a SAN string: " + std::string(c.san) + '\n' + to_display(b) + '\n')
                << c.san;
        }
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << c.san;
    }
    // A piece letter that names no kind is the letter reader's error.
    EXPECT_THROW(from_san(fen("4k3/8/8/8/8/8/8/4K3 w - - 0 1"), "Xe2"), TextError);
    EXPECT_THROW(from_san(fen("4k3/P7/8/8/8/8/8/4K3 w - - 0 1"), "a8=X"), TextError);
}

TEST(NotationTest, ToSanAndBackAgreeOnEveryLegalMove) {
    const char* positions[] = {
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
        "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1",
        "4k3/8/8/8/8/Q7/8/Q1Q1K3 w - - 0 1",
    };
    for (const char* position : positions) {
        const Board b = fen(position);
        MoveList list;
        generate_moves(b, list);
        for (Move m : list) {
            Board copy = b;
            if (!apply(copy, m)) continue;
            const std::string san = to_san(b, m);
            Move back = NULL_MOVE;
            EXPECT_NO_THROW(back = from_san(b, san)) << position << ' ' << san;
            EXPECT_EQ(back, m) << position << ' ' << san;
        }
    }
}

TEST(NotationTest, CoordinateMoves) {
    const Board start = fen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    const Move e4 = from_coordinate(start, "e2e4");
    EXPECT_EQ(e4.from, 12u);
    EXPECT_EQ(e4.to, 28u);
    EXPECT_EQ(e4.kind, PAWN);
    EXPECT_EQ(e4.capture, NULL_KIND);
    EXPECT_EQ(e4.promote, NULL_KIND);
    EXPECT_EQ(from_coordinate(start, "g1f3q").promote, NULL_KIND);  // no pawn: the letter is ignored
    const Board pawn = fen("4k3/P7/8/8/8/8/8/4K3 w - - 0 1");
    EXPECT_EQ(from_coordinate(pawn, "a7a8q").promote, QUEEN);
    EXPECT_EQ(from_coordinate(pawn, "a7a8Q").promote, QUEEN);
    EXPECT_THROW(from_coordinate(pawn, "a7a8z"), TextError);
    EXPECT_EQ(to_coordinate(*find_generated_move(pawn, from_coordinate(pawn, "a7a8n"), true)), "a7a8N");
    const Board ep = fen("4k3/8/8/3pP3/8/8/8/4K3 w - - 0 1");
    EXPECT_EQ(from_coordinate(ep, "e5d6").en_passant, 1u);
    // Without the en-passant square there is no such generated move.
    EXPECT_FALSE(find_generated_move(ep, from_coordinate(ep, "e5d6"), false).has_value());
    EXPECT_EQ(to_san(start, NULL_MOVE), "<null>");
}

// The reader of typed and interface moves: a promotion letter belongs to a
// promotion and to nothing else.
TEST(NotationTest, CoordinateMoveReader) {
    const char* start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
    const char* after_e4 = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1";
    const char* pawn = "4k3/P7/8/8/8/8/8/4K3 w - - 0 1";
    const char* castles = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1";
    const struct {
        const char* fen;
        const char* text;
        const char* move;  // as to_coordinate writes it, or "" for none
    } cases[] = {
        {start, "e2e4", "e2e4"},  {start, "g1f3", "g1f3"},    {start, "g1f3q", ""},    {start, "b1c3N", ""},
        {start, "e2e4q", ""},     {after_e4, "b8c6", "b8c6"}, {after_e4, "b8c6k", ""}, {pawn, "a7a8", ""},
        {pawn, "a7a8q", "a7a8Q"}, {pawn, "a7a8N", "a7a8N"},   {pawn, "a7a8k", ""},     {pawn, "a7a8z", ""},
        {pawn, "a7a8qq", ""},     {pawn, "e1e2", "e1e2"},     {pawn, "e1e2q", ""},     {castles, "e1g1", "e1g1"},
        {castles, "e1c1r", ""},
    };
    for (const auto& c : cases) {
        const std::optional<Move> m = legal_move_from_coordinate(fen(c.fen), c.text);
        EXPECT_EQ(m ? to_coordinate(*m) : "", c.move) << c.fen << ' ' << c.text;
    }
}

// SAN as a person types it: the whole text is one legal move, and nothing
// is written anywhere when it is not.
TEST(NotationTest, TypedSanMoves) {
    const char* start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
    const char* castles = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1";
    const char* knights = "4k3/1P6/8/8/8/8/8/1N2KN2 w - - 0 1";
    const struct {
        const char* fen;
        const char* text;
        const char* move;  // as to_coordinate writes it, or "" for none
    } cases[] = {
        {start, "Nf3", "g1f3"},      {start, "e4", "e2e4"},       {start, "Nf3+", "g1f3"}, {start, "e4!?", "e2e4"},
        {start, "e5", ""},           {start, "nf3", ""},          {start, "Nf3x", ""},     {start, "Nf3 ", ""},
        {start, "e4e5", ""},         {start, "Xe4", ""},          {start, "O-O", ""},      {start, "", ""},
        {castles, "O-O", "e1g1"},    {castles, "O-O-O+", "e1c1"}, {castles, "O-O-Ox", ""}, {knights, "Nd2", ""},
        {knights, "Nbd2", "b1d2"},   {knights, "Nfd2", "f1d2"},   {knights, "Nxd2", ""},   {knights, "b8=Q", "b7b8Q"},
        {knights, "b8=N#", "b7b8N"}, {knights, "b8", ""},         {knights, "b8=", ""},    {knights, "b8=X", ""},
    };
    testing::internal::CaptureStderr();
    for (const auto& c : cases) {
        const std::optional<Move> m = typed_san_move(fen(c.fen), c.text);
        EXPECT_EQ(m ? to_coordinate(*m) : "", c.move) << c.fen << ' ' << c.text;
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(FenTest, ReaderCases) {
    const struct {
        const char* text;
        const char* written;
    } cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
         "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"},
        {"4k3/8/8/8/8/8/8/4K3 W - - 0 1", "4k3/8/8/8/8/8/8/4K3 w - - 0 1"},
        {"4k3/8/8/8/8/8/8/4K3 x - - 0 1", "4k3/8/8/8/8/8/8/4K3 b - - 0 1"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w qKqK - 0 1", "r3k2r/8/8/8/8/8/8/R3K2R w Kq - 0 1"},
        {"r3k2r/8/8/8/8/8/8/R3K2R", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 0"},
        {"r3k2r/8/8/8/8/8/8/R3K2R b", "r3k2r/8/8/8/8/8/8/R3K2R b - - 0 0"},
        {"4k3/8/8/8/8/8/8/4K3 w - - 12 34", "4k3/8/8/8/8/8/8/4K3 w - - 12 34"},
        {"4k3/8/8/8/8/8/8/4K3 w - - 1x 34", "4k3/8/8/8/8/8/8/4K3 w - - 0 34"},
        {"4k3/8/8/8/4P3/8/8/4K3 b - e3 0 1", "4k3/8/8/8/4P3/8/8/4K3 b - e3 0 1"},
        {"4k3/8/8/8/4P3/8/8/4K3 b - e 0 1", "4k3/8/8/8/4P3/8/8/4K3 b - - 0 1"},
        {"4k3/8/8/8/4P3/8/8/4K3 b - z9 0 1", "4k3/8/8/8/4P3/8/8/4K3 b - - 0 1"},
        // Nine empty squares and surplus empty ranks write nothing.
        {"4k3/9/8/8/8/8/8/4K3 w - - 0 1", "4k3/8/8/8/8/8/8/4K3 w - - 0 1"},
    };
    for (const auto& c : cases) {
        Board b;
        EXPECT_NO_THROW(b = fen(c.text)) << c.text;
        EXPECT_EQ(to_fen(b), c.written) << c.text;
        EXPECT_EQ(b.compute_hash(), b.hash) << c.text;
    }
    // The EPD form stops after the en-passant field.
    EXPECT_EQ(to_fen(board_from_fen_text("4k3/8/8/8/8/8/8/4K3 w - - 12 34", true)), "4k3/8/8/8/8/8/8/4K3 w - - 0 0");
    const char* refused[] = {
        "4k3/8/8/8/8/8/8/4KX2 w - - 0 1",     // no such piece
        "4k3/ppppppppp/8/8/8/8/8/4K3 w - -",  // nine files
        "4k3/8/8/8/8/8/8/4K3/p w - -",        // nine ranks
        "8/8/8/8/8/8/8/8 w - - 0 1",          // no kings
        "",
    };
    for (const char* text : refused) EXPECT_THROW(fen(text), TextError) << text;
}
