#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "eval/eval.hpp"
#include "eval/pawn_table.hpp"
#include "notation/fen.hpp"

namespace {

// One evaluation state for the tests, as a searcher owns one.
EvalState& test_state() {
    static std::unique_ptr<EvalState> state = std::make_unique<EvalState>();
    return *state;
}

Eval eval_of(const std::string& fen) { return Eval(board_from_fen_text(fen, false), test_state()); }

// White's view of the whole position without the noise: tempo included.
struct WholeCase {
    const char* name;
    const char* fen;
    int white_terms;
};

TEST(EvalScore, WhiteTermsOfWholePositions) {
    const WholeCase cases[] = {
        // Everything is symmetric but the tempo.
        {"start position", START_FEN, 10},
        {"start position, Black to move", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1", -10},
        // Endgame kings: d4 is worth 60, a corner 0.
        {"centre king against corner king", "8/7p/8/8/3K4/8/7P/k7 w - - 0 1", 70},
        {"same, Black to move", "8/7p/8/8/3K4/8/7P/k7 b - - 0 1", 50},
    };
    for (const WholeCase& c : cases) {
        Eval eval = eval_of(c.fen);
        EXPECT_EQ(eval.white_terms(), c.white_terms) << c.name;
    }
}

// The noise adds -2..+2 and the sign follows the side to move.
TEST(EvalScore, ScoreIsWhiteTermsWithNoiseFromTheMoversSide) {
    const struct {
        const char* fen;
        int low, high;
    } cases[] = {
        {START_FEN, 8, 12},
        {"8/7p/8/8/3K4/8/7P/k7 w - - 0 1", 68, 72},
        {"8/7p/8/8/3K4/8/7P/k7 b - - 0 1", -52, -48},
    };
    for (const auto& c : cases) {
        for (int i = 0; i < 20; ++i) {
            Eval eval = eval_of(c.fen);
            const int score = eval.score();
            EXPECT_GE(score, c.low) << c.fen;
            EXPECT_LE(score, c.high) << c.fen;
        }
    }
}

// From its fixed start the noise is the same sequence in every run (41,
// 18467, 6334, ...); its draws cover 0..0x7FFF, and the five score offsets
// they give come about equally often.
TEST(EvalScore, NoiseIsReproducibleAndCoversItsRange) {
    EvalNoise noise, again;
    for (int first : {41, 18467, 6334, 26500, 19169}) EXPECT_EQ(noise.draw(), first);
    for (int i = 0; i < 5; ++i) again.draw();
    constexpr int DRAWS = 50000;
    int lowest = 0x7FFF, highest = 0, offsets[5] = {};
    for (int i = 0; i < DRAWS; ++i) {
        const int draw = noise.draw();
        ASSERT_EQ(again.draw(), draw) << i;
        ASSERT_GE(draw, 0);
        ASSERT_LE(draw, 0x7FFF);
        lowest = std::min(lowest, draw);
        highest = std::max(highest, draw);
        ++offsets[draw % 5];
    }
    EXPECT_LT(lowest, 0x100);
    EXPECT_GT(highest, 0x7F00);
    for (int count : offsets) {
        EXPECT_GT(count, DRAWS / 5 * 9 / 10);
        EXPECT_LT(count, DRAWS / 5 * 11 / 10);
    }
}

// Material no side can mate with is worth exactly 0 and costs no noise draw;
// two knights are not such material.
TEST(EvalScore, DeadDrawMaterial) {
    const struct {
        const char* fen;
        bool dead;
    } cases[] = {
        {"8/8/4k3/8/8/3K4/8/8 w - - 0 1", true},     {"8/8/4k3/8/8/3K4/8/6N1 w - - 0 1", true},
        {"8/8/4k3/8/8/3K4/8/6b1 b - - 0 1", true},   {"8/8/2n1k3/8/8/3K4/8/6B1 w - - 0 1", true},
        {"8/8/4k3/8/8/3K4/8/5NN1 w - - 0 1", false}, {"8/8/4k3/8/8/3K4/7P/8 w - - 0 1", false},
        {"8/8/4k3/8/8/3K4/8/7R w - - 0 1", false},
    };
    for (const auto& c : cases) {
        const std::uint32_t before = test_state().noise.state();
        Eval eval = eval_of(c.fen);
        const int score = eval.score();
        if (c.dead) {
            EXPECT_EQ(score, 0) << c.fen;
            EXPECT_EQ(test_state().noise.state(), before) << c.fen;
        } else {
            EXPECT_NE(test_state().noise.state(), before) << c.fen;
        }
    }
}

// One term of one colour, from that colour's side.
struct TermCase {
    const char* name;
    const char* fen;
    int (*term)(Eval&, Color);
    Color colour;
    int expected;
};

int rooks(Eval& e, Color c) { return e.rook_terms(c); }
int bishops(Eval& e, Color c) { return e.bishop_terms(c); }
int queens(Eval& e, Color c) { return e.queen_terms(c); }
int kings(Eval& e, Color c) { return e.king_terms(c); }
int mobility(Eval& e, Color c) { return e.mobility(c); }
int pawns(Eval& e, Color c) { return e.pawn_score(c); }

TEST(EvalScore, PieceTerms) {
    const TermCase cases[] = {
        // Rooks count only their own pawns on the file.
        {"rook on a file with only enemy pawns", "4k3/4p3/8/8/8/8/8/4RK2 w - - 0 1", rooks, WHITE, 40},
        {"rook behind one own pawn", "4k3/8/8/8/8/4P3/8/4RK2 w - - 0 1", rooks, WHITE, 20},
        {"rook behind two own pawns", "4k3/8/8/8/4P3/4P3/8/4RK2 w - - 0 1", rooks, WHITE, 0},
        {"rook on the seventh", "4k3/R7/8/8/8/8/P7/5K2 w - - 0 1", rooks, WHITE, 70},
        {"black rook on its seventh", "4k3/p7/8/8/8/8/r7/5K2 b - - 0 1", rooks, BLACK, 70},
        // Trapped bishops; the pair is worth 50.
        {"bishop a7 trapped by b6", "4k3/B7/1p6/8/8/8/8/4K3 w - - 0 1", bishops, WHITE, -150},
        {"bishop a7, no pawn on b6", "4k3/B7/2p5/8/8/8/8/4K3 w - - 0 1", bishops, WHITE, 0},
        {"bishop h6 by g5", "4k3/8/7B/6p1/8/8/8/4K3 w - - 0 1", bishops, WHITE, -75},
        {"black bishop h2 by g3", "4k3/8/8/8/8/6P1/7b/4K3 b - - 0 1", bishops, BLACK, -150},
        {"black bishop a3 by b4", "4k3/8/8/8/1P6/b7/8/4K3 b - - 0 1", bishops, BLACK, -75},
        {"bishop pair on one colour", "4k3/8/8/8/8/8/8/B1B1K3 w - - 0 1", bishops, WHITE, 50},
        // Queens on open and half-open files.
        {"queen on an open file", "4k3/8/8/8/8/8/8/3QK3 w - - 0 1", queens, WHITE, 20},
        {"queen behind one pawn", "4k3/8/8/8/8/3P4/8/3QK3 w - - 0 1", queens, WHITE, 10},
        // Kings: castling markers and rights, then the table of the phase.
        {"middle-game king at home with rights", START_FEN, kings, WHITE, 10},
        {"middle-game king on g1 without rights", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQ1RK1 w - - 0 1", kings, WHITE,
         40},
        {"endgame king on e5", "8/8/8/4K3/8/8/8/k7 w - - 0 1", kings, WHITE, 60},
        {"endgame king in a corner", "8/8/8/4K3/8/8/8/k7 w - - 0 1", kings, BLACK, 0},
        {"endgame black king on d4", "8/8/8/8/3k4/8/8/K7 b - - 0 1", kings, BLACK, 60},
        // Mobility: the starting position's few squares, weighted.
        {"mobility at the start", START_FEN, mobility, WHITE, 104},
        {"knight in the corner", "4k3/8/8/8/8/8/8/N3K3 w - - 0 1", mobility, WHITE, 12},
        // Lines run up to and include the first piece, own or enemy: rook
        // b1-e1 and a2-a8, bishop a1, c3, d4, a3, c1.
        {"rook and bishop stopped by pieces", "4k3/8/8/8/3p4/8/1B6/R3K3 w - - 0 1", mobility, WHITE, 11 * 4 + 5 * 8},
        {"queen in the centre", "4k3/8/8/3Q4/8/8/8/4K3 w - - 0 1", mobility, WHITE, 27 * 4},
        // Pawn structures.
        {"no pawns", "4k3/8/8/8/8/8/8/4K3 w - - 0 1", pawns, WHITE, 0},
        {"lone e4: isolated and passed", "4k3/8/8/8/4P3/8/8/4K3 w - - 0 1", pawns, WHITE, 20},
        {"e2 and e3: isolated, doubled, passed", "4k3/8/8/8/8/4P3/4P3/4K3 w - - 0 1", pawns, WHITE, 0},
        {"d3 isolated and backward", "4k3/8/8/4p3/8/3P4/8/4K3 w - - 0 1", pawns, WHITE, -9},
        {"e5 isolated, not passed", "4k3/8/8/4p3/8/3P4/8/4K3 w - - 0 1", pawns, BLACK, -5},
        {"pawn on the seventh", "4k3/P7/8/8/8/8/8/4K3 w - - 0 1", pawns, WHITE, 170},
        {"black pawn on its seventh", "4k3/8/8/8/8/8/p7/4K3 b - - 0 1", pawns, BLACK, 170},
        // c3 guards d4: d3 is not backward, c3 is passed.
        {"guarded stop square is not backward", "4k3/8/8/4p3/8/2PP4/8/4K3 w - - 0 1", pawns, WHITE, 10},
    };
    for (const TermCase& c : cases) {
        Eval eval = eval_of(c.fen);
        EXPECT_EQ(c.term(eval, c.colour), c.expected) << c.name;
    }
}

TEST(EvalScore, PawnsOnFile) {
    const Eval eval = eval_of("4k3/p6P/p7/P3p3/4P3/4P3/4P3/4K2P w - - 0 1");
    const struct {
        Color colour;
        int file;
        int expected;
    } cases[] = {
        {WHITE, 0, 1}, {BLACK, 0, 2}, {WHITE, 4, 3}, {BLACK, 4, 1}, {WHITE, 7, 2}, {BLACK, 7, 0}, {WHITE, 3, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(eval.pawns_on_file(c.colour, c.file), c.expected) << "colour " << c.colour << ", file " << c.file;
}

// The cache answers the same as the computation, keeps the colours apart
// and counts its probes.
TEST(EvalScore, PawnTableKeepsColoursApart) {
    PawnTable& table = test_state().pawns;
    Eval first = eval_of("4k3/8/8/4p3/8/3P4/8/4K3 w - - 0 1");
    const int white = first.pawn_score(WHITE);
    const int black = first.pawn_score(BLACK);
    const std::uint64_t hits = table.counters.hits;
    Eval again = eval_of("4k3/8/8/4p3/8/3P4/8/4K3 b - - 0 1");
    EXPECT_EQ(again.pawn_score(WHITE), white);
    EXPECT_EQ(again.pawn_score(BLACK), black);
    EXPECT_EQ(table.counters.hits, hits + 2);
    EXPECT_NE(white, black);
}

}  // namespace
