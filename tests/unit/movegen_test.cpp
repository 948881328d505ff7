#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "board/apply.hpp"
#include "board/attacks.hpp"
#include "movegen/genmoves.hpp"
#include "movegen/perft.hpp"
#include "notation/fen.hpp"
#include "notation/notation.hpp"

namespace {

Board fen(const char* text) { return board_from_fen_text(text, false); }

std::vector<std::string> listed(const Board& b, bool captures_only = false) {
    MoveList list;
    if (captures_only)
        generate_captures(b, list);
    else
        generate_moves(b, list);
    std::vector<std::string> texts;
    for (Move m : list) texts.push_back(to_coordinate(m));
    return texts;
}

}  // namespace

TEST(MovegenTest, GenerationOrder) {
    const struct {
        const char* fen;
        std::vector<std::string> moves;
    } cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
         {"a2a3", "a2a4", "b2b3", "b2b4", "c2c3", "c2c4", "d2d3", "d2d4", "e2e3", "e2e4",
          "f2f3", "f2f4", "g2g3", "g2g4", "h2h3", "h2h4", "b1a3", "b1c3", "g1f3", "g1h3"}},
        // Promotions: rook, knight, bishop, queen, for each target from the lowest.
        {"3r1b1k/4P3/8/8/8/8/8/K7 w - - 0 1",
         {"e7d8R", "e7d8N", "e7d8B", "e7d8Q", "e7e8R", "e7e8N", "e7e8B", "e7e8Q", "e7f8R", "e7f8N", "e7f8B", "e7f8Q",
          "a1b1", "a1a2", "a1b2"}},
        // Pawns, rooks, knights, bishops, queens, king, then castling.
        {"4k3/8/8/8/8/8/7P/4K1NR w K - 0 1",
         {"h2h3", "h2h4", "g1e2", "g1f3", "g1h3", "e1d1", "e1f1", "e1d2", "e1e2", "e1f2"}},
        {"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1",
         {"a1b1", "a1c1", "a1d1", "a1a2", "a1a3", "a1a4", "a1a5", "a1a6", "a1a7", "a1a8", "h1f1", "h1g1", "h1h2",
          "h1h3", "h1h4", "h1h5", "h1h6", "h1h7", "h1h8", "e1d1", "e1f1", "e1d2", "e1e2", "e1f2", "e1g1", "e1c1"}},
        // Black pawns step down; the en-passant capture is generated.
        {"4k3/8/8/8/3pP3/8/8/4K3 b - e3 0 1", {"d4d3", "d4e3", "e8d7", "e8e7", "e8f7", "e8d8", "e8f8"}},
        // A blocked pawn has no move; a piece between king and rook stops castling.
        {"4k3/8/8/8/8/p7/P6P/4K1NR w K - 0 1",
         {"h2h3", "h2h4", "g1e2", "g1f3", "g1h3", "e1d1", "e1f1", "e1d2", "e1e2", "e1f2"}},
    };
    for (const auto& c : cases) EXPECT_EQ(listed(fen(c.fen)), c.moves) << c.fen;
}

TEST(MovegenTest, CapturesOnly) {
    EXPECT_EQ(listed(fen("3rk3/4P3/8/3p4/4P3/8/8/K7 w - - 0 1"), true),
              (std::vector<std::string>{"e4d5", "e7d8R", "e7d8N", "e7d8B", "e7d8Q"}));
    EXPECT_EQ(listed(fen("4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1"), true), (std::vector<std::string>{"e5d6"}));
    EXPECT_TRUE(listed(fen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"), true).empty());
}

TEST(MovegenTest, EnPassantLastsOnePly) {
    Board b = fen("4k3/3p4/8/4P3/8/8/8/4K1N1 b - - 0 1");
    ASSERT_TRUE(apply(b, *find_generated_move(b, from_coordinate(b, "d7d5"), true)));
    const auto m = find_generated_move(b, from_coordinate(b, "e5d6"), true);
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(m->capture, PAWN);
    EXPECT_EQ(m->en_passant, 1u);
    ASSERT_TRUE(apply(b, *find_generated_move(b, from_coordinate(b, "g1f3"), true)));
    ASSERT_TRUE(apply(b, *find_generated_move(b, from_coordinate(b, "e8e7"), true)));
    EXPECT_FALSE(find_generated_move(b, from_coordinate(b, "e5d6"), false).has_value());
}

TEST(MovegenTest, LegalMoveCountsChecksAndAttacks) {
    const struct {
        const char* fen;
        int legal;
        bool in_check;
    } cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 20, false},
        {"rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3", 0, true},  // mate
        {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", 0, false},                                // stalemate
        {"4k3/8/8/8/8/8/3r4/4K3 w - - 0 1", 2, false},
        {"4k3/8/8/8/8/8/4r3/4K3 w - - 0 1", 3, true},
        // The en-passant capture would expose the king along the rank.
        {"8/8/8/KPp4r/8/8/8/7k w - c6 0 1", 4, false},
        // Capturing the checking pawn en passant answers the check.
        {"8/8/8/2k5/3Pp3/8/8/4K3 b - d3 0 1", 9, true},
        // Pinned pieces keep to their line: the rook along the file, the
        // bishop not at all, the pawn only by taking the pinner, the pawn on
        // the seventh by taking it with each promotion.
        {"4k3/4r3/8/8/8/8/4R3/4K3 w - - 0 1", 9, false},
        {"4k3/4r3/8/8/8/8/4B3/4K3 w - - 0 1", 4, false},
        {"4k3/8/8/8/8/2b5/3P4/4K3 w - - 0 1", 5, false},
        {"2b1k3/3P4/4K3/8/8/8/8/8 w - - 0 1", 9, false},
        {"7k/P7/8/8/8/8/8/K7 w - - 0 1", 7, false},
        // Double check: only the king moves. A knight's check cannot be
        // blocked, and no castling out of it.
        {"4k3/8/8/8/8/5n2/R7/4K2r w - - 0 1", 2, true},
        {"4k3/8/8/8/8/5n2/8/R3K3 w Q - 0 1", 4, true},
        // Castling king-side would cross f1, which the rook on f8 attacks.
        {"4kr2/8/8/8/8/8/8/R3K2R w KQ - 0 1", 23, false},
        // A made-up position in which the king can be taken: taking it is
        // never a move.
        {"4k2R/8/8/8/8/8/8/4K3 w - - 0 1", 14, false},
    };
    for (const auto& c : cases) {
        const Board b = fen(c.fen);
        EXPECT_EQ(count_legal_moves(b), c.legal) << c.fen;
        EXPECT_EQ(any_legal_move(b), c.legal > 0) << c.fen;
        EXPECT_EQ(in_check(b, b.side_to_move()), c.in_check) << c.fen;
    }
    const Board start = fen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    EXPECT_EQ(attacks(start, WHITE), RANK_1 << 16);
    EXPECT_EQ(attacks(start, BLACK), RANK_1 << 40);
}

// A move that cannot uncover its king (no king move, no en passant, no
// check to answer, no pinned piece) is played without the final test of the
// king; across the trees of positions rich in pins, checks and en passant,
// every such move must be legal, and play() must leave the board apply()
// leaves.
void expect_safe_moves_legal(const Board& b, int depth, int& tested) {
    const Color us = b.side_to_move();
    const bool checked = in_check(b, us);
    const Bitboard pinned = checked ? 0 : pinned_pieces(b, us, king_square(b, us));
    MoveList list;
    generate_moves(b, list);
    for (Move m : list) {
        Board applied = b, played = b;
        const bool legal = apply(applied, m);
        if (!may_uncover_king(m, checked, pinned)) {
            ++tested;
            ASSERT_TRUE(legal) << to_fen(b) << ' ' << to_coordinate(m);
            ASSERT_TRUE(play(played, m)) << to_fen(b) << ' ' << to_coordinate(m);
            ASSERT_EQ(played.hash, applied.hash) << to_fen(b) << ' ' << to_coordinate(m);
        }
        if (legal && depth > 1) expect_safe_moves_legal(applied, depth - 1, tested);
    }
}

TEST(MovegenTest, MovesThatCannotUncoverTheKingAreLegal) {
    const char* positions[] = {
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
        "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
        "8/8/8/KPp4r/8/8/8/7k w - c6 0 1",
        "4k3/4r3/8/8/1b6/2Q5/4R3/4K3 w - - 0 1",
    };
    for (const char* text : positions) {
        int tested = 0;
        expect_safe_moves_legal(fen(text), 3, tested);
        EXPECT_GT(tested, 0) << text;
    }
}

// A quiet move that gives check is always among those that may: walked
// three plies from positions of direct, discovered and castling checks.
// Where a side is in check its moves are walked on but not tested (the
// mover's king is never in check where its own move is tested).
void expect_checks_foreseen(const Board& b, int depth, int& checks) {
    const Color us = b.side_to_move(), them = other(us);
    const bool testable = !in_check(b, us) && !in_check(b, them);
    const CheckSquares squares(b, us);
    MoveList list;
    generate_moves(b, list);
    for (Move m : list) {
        Board child = b;
        if (!apply(child, m)) continue;
        if (testable && m.capture == NULL_KIND && m.promote == NULL_KIND && in_check(child, them)) {
            ++checks;
            EXPECT_TRUE(squares.may_check(m)) << to_fen(b) << ' ' << to_coordinate(m);
        }
        if (depth > 1) expect_checks_foreseen(child, depth - 1, checks);
    }
}

TEST(MovegenTest, QuietChecksAreForeseen) {
    const char* positions[] = {
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
        "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
        "5k2/8/8/8/8/8/8/4K2R w K - 0 1",     // castling, the rook checks
        "8/8/8/8/8/8/8/R3K2k w Q - 0 1",      // queenside, along the rank
        "4k3/8/8/4N3/8/8/4R3/4K3 w - - 0 1",  // the knight uncovers the rook
        "7k/8/5P2/4B3/8/2Q5/8/K7 w - - 0 1",  // the pawn, the bishop, the queen's diagonal
        "k7/8/8/3PK3/8/8/8/7B w - - 0 1",     // the king and the pawn uncover the bishop
    };
    int checks = 0;
    for (const char* text : positions) expect_checks_foreseen(fen(text), 3, checks);
    EXPECT_GT(checks, 1000);
}

// Squares that give no check are told so: a quiet move elsewhere, with no
// piece of its side behind it on a line to the king.
TEST(MovegenTest, CheckSquaresLeaveOutQuietMoves) {
    const Board b = fen("4k3/8/8/8/8/8/P7/4K1NR w K - 0 1");
    const CheckSquares squares(b, WHITE);
    for (const char* text : {"a2a3", "g1f3", "h1h2", "e1d1"}) {
        const std::optional<Move> m = legal_move_from_coordinate(b, text);
        ASSERT_TRUE(m.has_value()) << text;
        EXPECT_FALSE(squares.may_check(*m)) << text;
    }
}

// Positions full of queens have more pseudo-legal moves than a list holds;
// generation stops at the list's capacity instead of writing past it.
TEST(MovegenTest, OverfullPositionsStayWithinTheList) {
    const Board b = fen("QQQQQQQk/Q6Q/5Q2/1Q4Q1/4Q3/Q6Q/Q1Q4Q/K2QQQQ1 w - - 0 1");
    MoveList list;
    generate_moves(b, list);
    EXPECT_EQ(list.count, MoveList::CAPACITY - 1);
    EXPECT_LE(perft(b, 1), std::uint64_t(MoveList::CAPACITY - 1));
}

TEST(MovegenTest, PerftAndDiv) {
    const Board b = fen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    EXPECT_EQ(perft(b, 0), 1u);
    EXPECT_EQ(perft(b, 3), 8902u);
    // The rook on d2 checks: the king steps to f1 or takes it; its other
    // moves are reported as refused, in generation order.
    std::ostringstream out;
    div(fen("4k3/8/8/8/8/8/3r4/4K3 w - - 0 1"), 2, [&out](Move m, bool legal, std::uint64_t leaves) {
        out << to_coordinate(m);
        if (legal)
            out << '=' << leaves;
        else
            out << '-';
        out << ' ';
    });
    EXPECT_EQ(out.str(), "e1d1- e1f1=19 e1d2=5 e1e2- e1f2- ");
    EXPECT_EQ(perft(fen("7k/5Q2/6K1/8/8/8/8/8 b - - 0 1"), 1), 0u);
}
