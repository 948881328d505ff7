/*
 * Plays moves with apply on boards read from FEN and checks the outcome against values worked out
 * another way: fields recomputed from the pieces, expected FEN text, or a second board read from
 * that text. Moves are written in coordinates and looked up among the generated ones, so move
 * generation is exercised too. Generated moves may still be illegal, and apply's result tells
 * which. The later tests walk small move trees to compare the hash keys, and count the clocks over
 * a long shuffle.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/apply.hpp"
#include "board/attacks.hpp"
#include "movegen/genmoves.hpp"
#include "movegen/perft.hpp"
#include "notation/fen.hpp"
#include "notation/notation.hpp"

namespace {

// Every derived field of the board recomputed from the piece sets alone.
void expect_consistent(const Board& b, const std::string& context) {
    // Puts the context on each failure below, since the same checks run for many boards.
    SCOPED_TRACE(context);
    EXPECT_EQ(b.compute_hash(), b.hash);
    std::uint64_t pawn_hash = 0;
    Bitboard occ_45 = 0, occ_90 = 0, occ_135 = 0;
    int material[2] = {0, 0}, pst[2] = {0, 0};
    for (int s = 0; s < 64; ++s) {
        const Kind k = b.kind_on(s);
        // Empty squares are skipped before the kind serves as an index into kind_value.
        if (k == NULL_KIND) continue;
        const Color c = b.color_on(s);
        if (k == PAWN) pawn_hash ^= piece_key(c, k, s);
        // Each mask is the one bit that stands for s in that rotated order, so the three sums
        // rebuild the rotated occupancies square by square.
        occ_45 |= masks_45[s];
        occ_90 |= masks_90[s];
        occ_135 |= masks_135[s];
        material[c] += kind_value[k];
        pst[c] += piece_square_value(k, c, s);
    }
    EXPECT_EQ(pawn_hash, b.pawn_hash);
    EXPECT_EQ(b.by_color[WHITE] | b.by_color[BLACK], b.occupied);
    EXPECT_EQ(b.by_color[WHITE] & b.by_color[BLACK], 0u);
    Bitboard kinds = 0;
    for (int k = PAWN; k <= KING; ++k) {
        // kinds holds the sets of the kinds before k, so a common bit means one square carries two
        // kinds. Comparing only the union with occupied would miss that.
        EXPECT_EQ(kinds & b.by_kind[k], 0u);
        kinds |= b.by_kind[k];
    }
    EXPECT_EQ(kinds, b.occupied);
    EXPECT_EQ(occ_45, b.occupied_45);
    EXPECT_EQ(occ_90, b.occupied_90);
    EXPECT_EQ(occ_135, b.occupied_135);
    for (int c = WHITE; c <= BLACK; ++c) {
        EXPECT_EQ(material[c], b.material[c]);
        EXPECT_EQ(pst[c], b.pst_sum[c]);
    }
}

Board fen(const char* text) { return board_from_fen_text(text, false); }

// Finds the move among the generated ones, which include moves that leave the king attacked; apply
// has to refuse those. If there is none, the failure is recorded and NULL_MOVE returned, because a
// fatal ASSERT cannot be used in a function that returns a value.
Move generated(const Board& b, const char* coordinate) {
    const auto m = find_generated_move(b, from_coordinate(b, coordinate), false);
    EXPECT_TRUE(m.has_value()) << coordinate;
    return m.value_or(NULL_MOVE);
}

// One case of each kind of move, from positions that have it.
struct MoveCase {
    const char* what;
    const char* fen;
    const char* move;
    // The whole FEN, so castling rights, en passant square and both counters are checked along
    // with the pieces.
    const char* fen_after;
};

// Captures and pawn moves set the half-move clock back to 0, other moves add one, and the move
// number rises only after Black's move: black en passant goes from "0 10" to "0 11". The en
// passant square is expected after a double step even when no enemy pawn can take there, as with
// e3 after e2e4 from the start position.
const MoveCase MOVE_CASES[] = {
    {"quiet piece move", "4k3/8/8/8/8/8/8/4K1N1 w - - 3 10", "g1f3", "4k3/8/8/8/8/5N2/8/4K3 b - - 4 10"},
    {"capture", "4k3/8/8/8/3p4/8/8/3RK3 w - - 7 10", "d1d4", "4k3/8/8/8/3R4/8/8/4K3 b - - 0 10"},
    {"single pawn step", "4k3/8/8/8/8/8/4P3/4K3 w - - 7 10", "e2e3", "4k3/8/8/8/8/4P3/8/4K3 b - - 0 10"},
    {"double step", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "e2e4",
     "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1"},
    {"black double step", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", "e7e5",
     "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6 0 2"},
    {"move after a double step clears en passant", "4k3/8/8/8/4P3/8/8/4K1N1 b - e3 0 1", "e8d8",
     "3k4/8/8/8/4P3/8/8/4K1N1 w - - 1 2"},
    {"en passant", "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 10", "e5d6", "4k3/8/3P4/8/8/8/8/4K3 b - - 0 10"},
    {"black en passant", "4k3/8/8/8/3pP3/8/8/4K3 b - e3 0 10", "d4e3", "4k3/8/8/8/8/4p3/8/4K3 w - - 0 11"},
    {"promotion", "4k3/P7/8/8/8/8/8/4K3 w - - 5 10", "a7a8q", "Q3k3/8/8/8/8/8/8/4K3 b - - 0 10"},
    {"under-promotion with capture", "1r2k3/P7/8/8/8/8/8/4K3 w - - 5 10", "a7b8n", "1N2k3/8/8/8/8/8/8/4K3 b - - 0 10"},
    {"black promotion capturing a rook in the corner", "4k3/8/8/8/8/8/1p6/R3K3 b Q - 0 10", "b2a1q",
     "4k3/8/8/8/8/8/8/q3K3 w - - 0 11"},
    {"white castles king-side", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1", "r3k2r/8/8/8/8/8/8/R4RK1 b kq - 1 1"},
    {"white castles queen-side", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1c1", "r3k2r/8/8/8/8/8/8/2KR3R b kq - 1 1"},
    {"black castles king-side", "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8g8", "r4rk1/8/8/8/8/8/8/R3K2R w KQ - 1 2"},
    {"black castles queen-side", "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8c8", "2kr3r/8/8/8/8/8/8/R3K2R w KQ - 1 2"},
    {"king move loses both rights", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1d1",
     "r3k2r/8/8/8/8/8/8/R2K3R b kq - 1 1"},
};

}  // namespace

TEST(ApplyTest, EveryKindOfMoveKeepsTheDerivedFieldsInStep) {
    for (const MoveCase& c : MOVE_CASES) {
        Board b = fen(c.fen);
        // Checked before the move as well, so that a fault in reading the FEN is not blamed on
        // apply.
        expect_consistent(b, std::string(c.what) + " (before)");
        const Move m = generated(b, c.move);
        // A refused move ends the whole test here, as the comparisons below would mean nothing.
        ASSERT_TRUE(apply(b, m)) << c.what;
        expect_consistent(b, c.what);
        EXPECT_EQ(to_fen(b), c.fen_after) << c.what;
        // The same position read from its FEN has the same keys.
        const Board read = fen(c.fen_after);
        // Keys updated move by move must equal keys built from a FEN, or one position reached in
        // two ways would look like two.
        EXPECT_EQ(read.hash, b.hash) << c.what;
        EXPECT_EQ(read.pawn_hash, b.pawn_hash) << c.what;
    }
}

TEST(ApplyTest, CastlingSetsTheCastledMarkers) {
    const struct {
        const char* fen;
        const char* move;
        std::uint8_t marker;
    } cases[] = {
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1", WHITE_CASTLED_KINGSIDE},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1c1", WHITE_CASTLED_QUEENSIDE},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8g8", BLACK_CASTLED_KINGSIDE},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8c8", BLACK_CASTLED_QUEENSIDE},
    };
    for (const auto& c : cases) {
        Board b = fen(c.fen);
        ASSERT_TRUE(apply(b, generated(b, c.move))) << c.move;
        // The mask leaves the other bits of castle_flags out of the comparison. Within it the
        // match is exact, so a marker for the wrong side or wing fails too.
        EXPECT_EQ(b.castle_flags & 0x33, c.marker) << c.move;
    }
}

// Castling is refused when the king stands in, passes through or lands on an
// attacked square; the b-file square may be attacked.
TEST(ApplyTest, CastlingThroughAttackedSquares) {
    // In the rows for Black, the bishop on h1 sees only the rook on a8, so e8c8 stays legal, while
    // the queen on d1 covers d8, which the king must cross, so it does not.
    const struct {
        const char* fen;
        const char* move;
        bool legal;
    } cases[] = {
        {"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "e1g1", true},
        {"4kr2/8/8/8/8/8/8/R3K2R w KQ - 0 1", "e1g1", false},   // f1 attacked
        {"4k1r1/8/8/8/8/8/8/R3K2R w KQ - 0 1", "e1g1", false},  // g1 attacked
        {"4r1k1/8/8/8/8/8/8/R3K2R w KQ - 0 1", "e1g1", false},  // in check
        {"4k2r/8/8/8/8/8/8/R3K2R w KQ - 0 1", "e1g1", true},    // only the rook attacked
        {"1r2k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "e1c1", true},   // only b1 attacked
        {"2r1k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "e1c1", false},  // c1 attacked
        {"3rk3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "e1c1", false},   // d1 attacked
        {"r3k2r/8/8/8/8/8/8/4K2B b kq - 0 1", "e8c8", true},
        {"r3k2r/8/8/8/8/8/8/4K2B b kq - 0 1", "e8g8", true},
        {"r3k2r/8/8/8/8/8/8/4KB2 b kq - 0 1", "e8g8", true},
        {"r3k2r/8/8/8/8/8/8/3QK3 b kq - 0 1", "e8c8", false},
        {"r3k2r/8/8/8/8/8/6N1/4K3 b kq - 0 1", "e8g8", true},
        {"r3k2r/8/8/8/8/8/8/4K1R1 b kq - 0 1", "e8g8", false},
    };
    for (const auto& c : cases) {
        Board b = fen(c.fen);
        // The refused castlings must be generated as well, or the lookup itself fails: the
        // attacked squares are judged in apply, not by the generator.
        EXPECT_EQ(apply(b, generated(b, c.move)), c.legal) << c.fen << ' ' << c.move;
    }
}

// Rights go with a rook that leaves its corner or is taken there, and only
// that corner's right.
TEST(ApplyTest, CastlingRightsAfterRookMovesAndCornerCaptures) {
    // A rook that takes a rook in the opposite corner costs both sides a right: a1a8 leaves a1,
    // which drops Q, and takes on a8, which drops q, so KQkq becomes Kk.
    const struct {
        const char* fen;
        const char* move;
        const char* rights;
    } cases[] = {
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "h1h5", "Qkq"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "a1b1", "Kkq"},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "h8h7", "KQq"},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "a8d8", "KQk"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "a1a8", "Kk"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "h1h8", "Qq"},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "a8a1", "Kk"},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "h8h1", "Qq"},
        {"r3k2r/8/8/8/8/1n6/8/R3K2R b KQkq - 0 1", "b3a1", "Kkq"},  // knight takes on a1
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1f1", "kq"},
        {"r3k2r/6B1/8/8/8/8/8/R3K2R w KQkq - 0 1", "g7h8", "KQq"},   // bishop takes on h8
        {"r3k2r/1P6/8/8/8/8/8/R3K2R w KQkq - 0 1", "b7a8q", "KQk"},  // promotion takes on a8
        {"r3k2r/8/8/8/8/8/6p1/R3K2R b KQkq - 0 1", "g2h1n", "Qkq"},  // black promotion takes on h1
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "a1a2", "Kkq"},
    };
    for (const auto& c : cases) {
        Board b = fen(c.fen);
        apply(b, generated(b, c.move));
        const std::string after = to_fen(b);
        // Field 2 of a FEN, counting from 0, is the castling rights.
        EXPECT_EQ(tokenize(after)[2], c.rights) << c.fen << ' ' << c.move;
        // The rights are part of the key, so losing one must change the stored hash as well.
        EXPECT_EQ(b.compute_hash(), b.hash) << c.move;
    }
}

// The incremental keys along every line of a tree with castling, en passant
// and promotions agree with the keys computed from scratch.
TEST(ApplyTest, HashTestFindsNoMismatchInTrickyPositions) {
    // Between them the positions offer castling for both sides, promotions with and without
    // capture, and, in the last one, an en passant capture on e6 at the very first move.
    const char* positions[] = {
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
        "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1",
        "rnbqkb1r/pp1p1ppp/5n2/2pPp3/8/8/PPP1PPPP/RNBQKBNR w KQkq e6 0 1",
    };
    for (const char* position : positions) {
        std::vector<int> mismatches;
        const Board b = fen(position);
        // The result must also be above 1, because an empty list of mismatches would equally come
        // from a walk that checked nothing.
        EXPECT_GT(test_hashing(b, 3, [&mismatches](int depth) { mismatches.push_back(depth); }), 1) << position;
        EXPECT_TRUE(mismatches.empty()) << position;
    }
}

// A board whose key is off is reported where it is found and in every
// position made from it, each with its remaining depth.
TEST(ApplyTest, HashTestReportsEveryMismatch) {
    Board b = fen("4k3/8/8/8/8/8/8/4K2R w K - 0 1");
    // One flipped bit is enough: apply updates the key by XOR, so the error passes unchanged to
    // each position made from this one.
    b.hash ^= 1;
    std::vector<int> mismatches;
    test_hashing(b, 1, [&mismatches](int depth) { mismatches.push_back(depth); });
    ASSERT_FALSE(mismatches.empty());
    // The root is reported first, with the full depth still to go.
    EXPECT_EQ(mismatches[0], 1);
    // White has 15 legal moves here, five king steps, castling and nine rook moves, so 16 reports
    // are expected: the root's and one for each position after a move.
    EXPECT_EQ(int(mismatches.size()), 1 + count_legal_moves(b));
    for (std::size_t i = 1; i < mismatches.size(); ++i) EXPECT_EQ(mismatches[i], 0);
}

TEST(ApplyTest, IllegalMovesAreReportedAndTheOriginalBoardIsUntouched) {
    const Board b = fen("4k3/4r3/8/8/8/8/4N3/4K3 w - - 0 1");
    const std::string before = to_fen(b);
    Board copy = b;
    // The knight on e2 is pinned to its king by the rook on e7. The move is generated all the
    // same, and apply returns false. It works on a copy, so a caller that may meet an illegal move
    // keeps its own board.
    EXPECT_FALSE(apply(copy, generated(b, "e2c3")));
    EXPECT_EQ(to_fen(b), before);
    Board king_move = fen("4k3/8/8/8/8/8/3r4/4K3 w - - 0 1");
    // Here the king itself steps onto a square attacked along the rank by the rook on d2.
    EXPECT_FALSE(apply(king_move, generated(king_move, "e1e2")));
}

TEST(ApplyTest, HalfMoveClockCountsPlies) {
    Board b = fen("4k3/8/8/8/8/8/8/R3K3 w - - 0 1");
    const char* moves[] = {"a1a2", "e8d8", "a2a1", "d8e8"};
    // The four moves bring the pieces back to where they began, so the cycle can be played 12
    // times. None is a capture or a pawn move, so the clock is never reset.
    for (int i = 0; i < 48; ++i) ASSERT_TRUE(apply(b, generated(b, moves[i % 4])));
    EXPECT_EQ(b.half_move_clock, 48);
    // 48 plies are 24 moves by each side, counted on from move 1.
    EXPECT_EQ(b.move_number, 25);
}
