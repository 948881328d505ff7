#include <gtest/gtest.h>

#include "eval/eval.hpp"
#include "notation/notation.hpp"
#include "search/exchange.hpp"
#include "search_fixture.hpp"

namespace {

Move move_of(const Board& b, const char* text) { return *find_generated_move(b, from_coordinate(b, text), false); }

TEST(Exchange, TableOfExchanges) {
    const struct {
        const char* name;
        const char* fen;
        const char* move;
        int expected;
    } cases[] = {
        {"queen takes a pawn defended by a pawn", "4k3/8/3p4/4p3/8/8/8/4QK2 w - - 0 1", "e1e5", 100 - 975},
        {"undefended knight", "4k3/8/8/4n3/8/8/8/4RK2 w - - 0 1", "e1e5", 300},
        {"queen behind the rook joins in", "4r1k1/8/8/4n3/8/8/4R3/4QK2 w - - 0 1", "e2e5", 300},
        {"rook behind the queen joins in", "4r1k1/8/8/4n3/8/8/4Q3/4RK2 w - - 0 1", "e2e5", 300 - (975 - 500)},
        {"recapture that loses is not made", "4k3/8/3q4/4p3/8/2B5/8/4RK2 w - - 0 1", "e1e5", 100},
        {"pawn takes a defended rook", "4k3/8/3p4/4r3/3P4/8/8/4K3 w - - 0 1", "d4e5", 500 - 100},
        {"black bishop takes a defended pawn", "4k3/8/8/2b5/8/4P3/3P4/4K3 b - - 0 1", "c5e3", 100 - 325},
        // The bishop behind the pawn would take the rook: Black does not
        // recapture.
        {"bishop behind the pawn joins in", "4r1k1/8/8/4p3/3P4/2B5/8/6K1 w - - 0 1", "d4e5", 100},
        {"no bishop behind the pawn", "4r1k1/8/8/4p3/3P4/8/8/6K1 w - - 0 1", "d4e5", 0},
        // The pawn taken en passant leaves d5, opening the file for the rook.
        {"en passant opens the file behind", "3rk3/8/8/3pP3/8/8/8/3RK3 w - d6 0 1", "e5d6", 100},
        {"promotion: the queen is what the king takes", "3rk3/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7d8q", 500 - 975},
        {"promotion to a knight", "3rk3/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7d8n", 500 - 300},
        // Rook, bishop, pawn and queen on d8: the pawn that recaptures on the
        // last rank stays a pawn, so the queen takes only 100 back.
        {"a recapture onto the last rank is no promotion", "q2nk3/2P1b3/8/8/8/8/8/3RK3 w - - 0 1", "d1d8",
         300 - (500 - (325 - 100))},
        // Kings take part like any piece, also into a defended square.
        {"king takes a defended pawn", "4k3/8/2p5/3p4/4K3/8/8/8 w - - 0 1", "e4d5", 100},
        {"king recaptures in front of the rook", "4k3/3p4/8/8/8/8/3Q4/3RK3 w - - 0 1", "d2d7", 100 - 975},
        {"bishop, rook and king recapture in turn", "3rk3/2b1P3/8/8/8/8/8/3RK3 w - - 0 1", "e7d8q", 500 - 975},
    };
    for (const auto& c : cases) {
        const Board b = fen(c.fen);
        EXPECT_EQ(exchange(b, move_of(b, c.move)), c.expected) << c.name;
    }
}

// Pawns first (for White the pawn on s-7, to the right of the target, then
// s-9; for Black s+7 then s+9), then knights, bishops, rooks, queens, the king; among one
// kind the lowest square.
TEST(Exchange, LeastValuableCapture) {
    const struct {
        const char* fen;
        const char* target;
        const char* from;
        Kind kind;
    } cases[] = {
        {"4k3/8/8/4n3/3P1P2/8/8/4K3 w - - 0 1", "e5", "f4", PAWN},
        {"4k3/8/8/4n3/3P4/8/8/4K3 w - - 0 1", "e5", "d4", PAWN},
        {"4k3/8/8/4n3/2N3N1/3N4/8/4K3 w - - 0 1", "e5", "d3", KNIGHT},
        {"4k3/8/8/4n3/8/2B5/8/4QK2 w - - 0 1", "e5", "c3", BISHOP},
        {"4k3/8/3p1p2/4N3/8/8/8/4K3 b - - 0 1", "e5", "d6", PAWN},
        {"4k3/8/8/4N3/8/8/8/4r1K1 b - - 0 1", "e5", "e1", ROOK},
        {"8/8/8/3kN3/8/8/8/6K1 b - - 0 1", "e5", "d5", KING},
    };
    for (const auto& c : cases) {
        const Board b = fen(c.fen);
        const int target = from_coordinate(b, std::string(c.target) + c.target).from;
        const Move m = least_valuable_capture(b, target);
        EXPECT_EQ(square_name(m.from), c.from) << c.fen;
        EXPECT_EQ(m.kind, c.kind) << c.fen;
        EXPECT_EQ(int(m.to), target) << c.fen;
    }
    const Board quiet = fen("4k3/8/8/4n3/8/8/8/4K3 w - - 0 1");
    EXPECT_EQ(least_valuable_capture(quiet, 36).kind, NULL_KIND);
}

// With no captures, or none worth trying, quiescence is the stand-pat score;
// a side in check may stand pat even when mated.
TEST(Quiesce, StandsPatOnQuietOrLosingCaptures) {
    const struct {
        const char* name;
        const char* fen;
    } cases[] = {
        {"no captures", "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1"},
        {"the only capture loses the queen", "4k3/8/3p4/4p3/8/8/8/4QK2 w - - 0 1"},
        {"mated but stands pat", "R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1"},
    };
    for (const auto& c : cases) {
        const TestWorker s = SearchFixture::fresh();
        const Board b = fen(c.fen);
        Eval eval(b, s.eval_state());
        const int stand_pat = eval.white_terms() * (b.to_move == WHITE ? 1 : -1);
        const int v = s.tree.quiesce(b, -1, 0, -30000, 30000);
        EXPECT_NEAR(v, stand_pat, 2) << c.name;
        EXPECT_EQ(s.tree.qnodes, 1u) << c.name;
        EXPECT_EQ(s.tree.quiesce(b, -1, 0, std::int16_t(stand_pat + 50), 30000), stand_pat + 50) << c.name;
    }
}

TEST(Quiesce, WinsAnUndefendedPiece) {
    const TestWorker s = SearchFixture::fresh();
    const Board b = fen("4k3/8/8/4n3/8/8/8/4RK2 w - - 0 1");
    Eval eval(b, s.eval_state());
    const int v = s.tree.quiesce(b, -1, 0, -30000, 30000);
    EXPECT_GT(v, eval.white_terms() + 250);
    EXPECT_GT(s.tree.qnodes, 1u);
}

}  // namespace
