#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <sstream>
#include <string>

#include "eval/eval.hpp"
#include "eval/selective_eval.hpp"
#include "notation/fen.hpp"

namespace {

std::unique_ptr<EvalState> fresh_state() {
    return std::make_unique<EvalState>(EvalState{PawnTable(1024), EvalNoise{}});
}

int selective(const std::string& fen) {
    static std::unique_ptr<EvalState> state = fresh_state();
    return evaluate_selective(board_from_fen_text(fen, false), *state);
}

// The same position with the colours exchanged: ranks reversed, pieces,
// side to move and castling rights swapped, the en-passant square's rank
// mirrored.
std::string colour_mirror(const std::string& fen) {
    std::istringstream in(fen);
    std::string placement, side, castling, ep, rest;
    in >> placement >> side >> castling >> ep;
    std::getline(in, rest);
    std::string ranks[8], mirrored;
    int r = 0;
    for (char ch : placement) {
        if (ch == '/')
            ++r;
        else
            ranks[r] += char(std::isupper(static_cast<unsigned char>(ch)) ? std::tolower(ch) : std::toupper(ch));
    }
    for (int i = 7; i >= 0; --i) mirrored += ranks[i] + (i ? "/" : "");
    std::string rights = castling == "-" ? "-" : "";
    for (char ch : std::string("KQkq"))
        if (castling != "-" &&
            castling.find(char(std::isupper(ch) ? std::tolower(ch) : std::toupper(ch))) != std::string::npos)
            rights += ch;
    if (ep != "-") ep[1] = char('1' + '8' - ep[1]);
    return mirrored + (side == "w" ? " b " : " w ") + rights + " " + ep + rest;
}

TEST(SelectiveEval, MirrorHelperExchangesColours) {
    EXPECT_EQ(colour_mirror("rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w Kq e6 0 2"),
              "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR b Qk e3 0 2");
}

// A position and its colour mirror score the same for the side to move.
TEST(SelectiveEval, ColourMirrorScoresTheSame) {
    const char* fens[] = {
        START_FEN,
        "r1bqkbnr/pppp1ppp/2n5/1B2p3/4P3/5N2/PPPP1PPP/RNBQK2R b KQkq - 3 3",
        "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N2N2/PP2BPPP/R2QKB1R w KQ - 0 8",
        // Kings castled on opposite wings, pieces at the king.
        "2kr3r/ppp2ppp/2n5/3q4/3P2b1/2N2N2/PP3PPP/R2Q1RK1 w - - 0 12",
        "r4rk1/1b3ppp/p2B4/1p1nN2Q/3P4/8/PP3PPP/R5K1 b - - 0 20",
        // Passed pawns, an outpost, rooks on open files and the seventh.
        "6k1/1R3pp1/p6p/3N4/1P2P3/P7/5PPP/2r3K1 w - - 0 30",
        "8/5k2/8/2P5/8/8/5K2/8 b - - 0 50",
        "8/p7/1p6/8/8/6K1/2k5/8 w - - 0 60",
        // Opposite bishops; bishop and knight against the king; two knights.
        "8/5k2/3b1p2/8/2P1P3/4B3/5K2/8 w - - 0 40",
        "8/8/8/8/3k4/8/8/3BNK2 w - - 0 70",
        "8/8/4k3/8/8/3K4/8/4NN2 b - - 0 70",
        // Hanging pieces and pieces attacked by pawns.
        "r2qkb1r/ppp2ppp/2n2n2/3pp1B1/4P1b1/2NP1N2/PPP2PPP/R2QKB1R w KQkq - 0 6",
        "rnbqkbnr/ppp2ppp/8/3pp3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 0 3",
    };
    for (const char* fen : fens) {
        const std::string mirrored = colour_mirror(fen);
        EXPECT_EQ(selective(fen), selective(mirrored)) << fen << "\n" << mirrored;
    }
}

// Each pair differs in one feature; the first is the better for White, who
// is to move in both.
struct Preference {
    const char* name;
    const char* better;
    const char* worse;
};

TEST(SelectiveEval, TermsPointTheRightWay) {
    const Preference cases[] = {
        {"a passed pawn further up", "6k1/8/4P3/8/8/8/8/6K1 w - - 0 1", "6k1/8/8/8/4P3/8/8/6K1 w - - 0 1"},
        {"the enemy king far from the passed pawn's path", "7k/8/8/8/3P4/8/8/3K4 w - - 0 1",
         "8/8/3k4/8/3P4/8/8/3K4 w - - 0 1"},
        {"the lone king cannot catch the pawn", "8/k7/8/8/7P/8/8/K7 w - - 0 1", "8/8/8/6k1/7P/8/8/K7 w - - 0 1"},
        {"pawns in front of the castled king", "r1bq1rk1/pppppppp/2n2n2/8/8/2N2N2/PPPPPPPP/R1BQ1RK1 w - - 0 1",
         "r1bq1rk1/pppppppp/2n2n2/8/6PP/2N2NP1/PPPPP3/R1BQ1RK1 w - - 0 1"},
        {"enemy queen and knight away from the king", "6k1/5ppp/1n6/q7/8/8/5PPP/R5K1 w - - 0 1",
         "6k1/5ppp/8/8/6nq/8/5PPP/R5K1 w - - 0 1"},
        {"a rook on the open file", "3r2k1/p4ppp/8/8/8/8/P4PPP/3R2K1 w - - 0 1",
         "3r2k1/p4ppp/8/8/8/8/P4PPP/R5K1 w - - 0 1"},
        {"a knight on a protected outpost", "r5k1/pp3ppp/3p4/3Np3/4P3/8/PP3PPP/6K1 w - - 0 1",
         "r5k1/pp3ppp/3p4/4p3/4P3/8/PP1N1PPP/6K1 w - - 0 1"},
        {"the bishop pair", "4k3/pppp4/8/8/8/8/PPPP4/2B1KB2 w - - 0 1", "4k3/pppp4/8/8/8/8/PPPP4/2B1KN2 w - - 0 1"},
        // The knight stands better on d5 than on c5 but for the threats.
        {"an enemy knight attacked by a pawn", "r3k3/8/8/3n4/4P3/8/8/R3K3 b - - 0 1",
         "r3k3/8/8/2n5/4P3/8/8/R3K3 b - - 0 1"},
        {"an enemy knight hanging", "6k1/pp6/8/8/3n4/8/PP6/3R2K1 w - - 0 1", "6k1/pp6/4n3/8/8/8/PP6/3R2K1 w - - 0 1"},
        {"the lone king in the corner", "k7/8/2K5/8/8/8/8/7Q w - - 0 1", "8/8/2K5/8/3k4/8/8/7Q w - - 0 1"},
        {"bishop and knight: the king in the bishop's corner", "7k/8/5K2/8/8/8/8/4BN2 w - - 0 1",
         "k7/8/2K5/8/8/8/8/4BN2 w - - 0 1"},
        {"connected pawns, not isolated ones", "4k3/ppp5/8/8/8/8/PP6/4K3 w - - 0 1",
         "4k3/ppp5/8/8/8/8/P1P5/4K3 w - - 0 1"},
    };
    for (const Preference& c : cases) {
        const bool white_to_move = std::string(c.better).find(" w ") != std::string::npos;
        const int sign = white_to_move ? 1 : -1;
        EXPECT_GT(sign * selective(c.better), sign * selective(c.worse)) << c.name;
    }
}

// Material that cannot win, or hardly, is scored near a draw: the pawn up
// with opposite bishops is worth less than with bishops of one colour.
TEST(SelectiveEval, DrawishEndingsAreScaledDown) {
    EXPECT_EQ(selective("8/8/4k3/8/8/3K4/8/4NN2 w - - 0 1"), 0);
    EXPECT_EQ(selective("8/8/4k3/8/8/3K4/8/6B1 w - - 0 1"), 0);
    EXPECT_LT(selective("8/8/4k3/3n4/8/3K4/8/3R4 w - - 0 1"), 100);
    const int opposite = selective("8/5k2/4b3/8/2P1P3/4B3/5K2/8 w - - 0 1");
    const int same = selective("8/5k2/3b4/8/2P1P3/4B3/5K2/8 w - - 0 1");
    EXPECT_GT(opposite, 0);
    EXPECT_LT(2 * opposite, same);
}

// The default and the selective evaluation share the searcher's pawn cache;
// a search of either kind after the other finds its own scores, not the
// other's under the same key.
TEST(SelectiveEval, SharedPawnCacheKeepsEachEvaluationsScores) {
    const char* fens[] = {
        "4k3/8/8/4p3/8/3P4/8/4K3 w - - 0 1",
        "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N2N2/PP2BPPP/R2QKB1R w KQ - 0 8",
        "8/p7/1p6/8/8/6K1/2k5/8 w - - 0 60",
    };
    for (const char* fen : fens) {
        const Board b = board_from_fen_text(fen, false);
        auto alone_default = fresh_state(), alone_selective = fresh_state(), shared = fresh_state();
        const int default_pawns[2] = {Eval(b, *alone_default).pawn_score(WHITE),
                                      Eval(b, *alone_default).pawn_score(BLACK)};
        const int selective_score = evaluate_selective(b, *alone_selective);
        // Default first, then selective, then default again, over one cache.
        Eval(b, *shared).white_terms();
        EXPECT_EQ(evaluate_selective(b, *shared), selective_score) << fen;
        EXPECT_EQ(Eval(b, *shared).pawn_score(WHITE), default_pawns[WHITE]) << fen;
        EXPECT_EQ(Eval(b, *shared).pawn_score(BLACK), default_pawns[BLACK]) << fen;
        EXPECT_EQ(evaluate_selective(b, *shared), selective_score) << fen;
    }
}

// The evaluation draws no noise: one position scores the same every time.
TEST(SelectiveEval, ScoresAreRepeatable) {
    auto state = fresh_state();
    const Board b = board_from_fen_text(START_FEN, false);
    const int first = evaluate_selective(b, *state);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(evaluate_selective(b, *state), first);
    EXPECT_EQ(state->noise.state(), EvalNoise{}.state());
}

}  // namespace
