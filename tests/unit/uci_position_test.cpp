/*
 * Feeds the words that follow a UCI position command to read_uci_position and checks three
 * outcomes: a game read in full, a position refused with a TextError, and a move list cut short at
 * an illegal move. A returned game is checked twice, by its FEN text and by replaying its moves
 * from its start board and comparing hashes, so start, moves and current have to agree. The cases
 * stand in tables, and the checks are EXPECT ones that print the case, so a failing row does not
 * hide the rows after it.
 */
#include "session/uci_position.hpp"

#include <gtest/gtest.h>

#include <string>

#include "board/apply.hpp"
#include "notation/fen.hpp"
#include "util/text_error.hpp"

namespace {

// Every kind of move in the interface's long algebraic form, read against
// the position it is played in.
TEST(UciPosition, EveryKindOfMove) {
    // The whole FEN has to match, counters included. In the first row the last pawn move is e7e5
    // and five moves follow it, the castling among them, which gives "5 4": five half-moves, still
    // White's fourth move with Black to answer. The last row expects e3 as the en passant square
    // although no black pawn could take there.
    const struct {
        const char* name;
        const char* words;
        const char* fen;
    } cases[] = {
        {"White castles king-side", "startpos moves e2e4 e7e5 g1f3 b8c6 f1c4 g8f6 e1g1",
         "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQ1RK1 b kq - 5 4"},
        {"both castle queen-side", "fen r3k2r/3p4/8/8/8/8/3P4/R3K2R w KQkq - 0 1 moves e1c1 e8c8",
         "2kr3r/3p4/8/8/8/8/3P4/2KR3R w - - 2 2"},
        {"Black castles king-side", "fen r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1 moves e8g8",
         "r4rk1/8/8/8/8/8/8/R3K2R w KQ - 1 2"},
        {"White takes en passant", "startpos moves e2e4 a7a6 e4e5 d7d5 e5d6",
         "rnbqkbnr/1pp1pppp/p2P4/8/8/8/PPPP1PPP/RNBQKBNR b KQkq - 0 3"},
        {"Black takes en passant", "startpos moves a2a3 e7e5 a3a4 e5e4 d2d4 e4d3",
         "rnbqkbnr/pppp1ppp/8/8/P7/3p4/1PP1PPPP/RNBQKBNR w KQkq - 0 4"},
        {"promotion to a queen", "fen 1n5k/P7/8/8/8/8/8/K7 w - - 0 1 moves a7a8q", "Qn5k/8/8/8/8/8/8/K7 b - - 0 1"},
        {"promotion to a rook", "fen 1n5k/P7/8/8/8/8/8/K7 w - - 0 1 moves a7a8r", "Rn5k/8/8/8/8/8/8/K7 b - - 0 1"},
        {"promotion to a bishop", "fen 1n5k/P7/8/8/8/8/8/K7 w - - 0 1 moves a7a8b", "Bn5k/8/8/8/8/8/8/K7 b - - 0 1"},
        {"promotion to a knight, taking", "fen 1n5k/P7/8/8/8/8/8/K7 w - - 0 1 moves a7b8n",
         "1N5k/8/8/8/8/8/8/K7 b - - 0 1"},
        {"Black promotes, letter in upper case", "fen k7/8/8/8/8/8/p7/7K b - - 0 1 moves a2a1Q",
         "k7/8/8/8/8/8/8/q6K w - - 0 2"},
        {"no moves", "fen 4k3/8/8/8/8/8/8/4K3 w - - 7 30", "4k3/8/8/8/8/8/8/4K3 w - - 7 30"},
        {"an empty move list", "startpos moves", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"},
        {"unknown words before the moves", "startpos joho moves e2e4",
         "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1"},
    };
    for (const auto& c : cases) {
        const UciGame game = read_uci_position(split_words(c.words));
        EXPECT_EQ(to_fen(game.current), c.fen) << c.name;
        // apply changes the board it is given, so the replay works on a copy of start. A move left
        // out of game.moves, or a start taken at the wrong point, would show here even when the
        // final FEN is right.
        Board replayed = game.start;
        for (Move m : game.moves) apply(replayed, m);
        EXPECT_EQ(replayed.hash, game.current.hash) << c.name;
    }
}

// A position that cannot be read is refused whole, with the reason.
TEST(UciPosition, Refusals) {
    // Each reason is only a part of the expected message. In "fen moves e2e4" the word moves ends
    // the FEN before it has begun. Kings side by side are refused whichever side is to move, since
    // each attacks the other.
    const struct {
        const char* words;
        const char* reason;
    } cases[] = {
        {"", "needs startpos or fen"},
        {"startfen", "needs startpos or fen, not startfen"},
        {"fen", "needs a FEN"},
        {"fen moves e2e4", "needs a FEN"},
        {"fen 8/8/8/8/8/8/8/8 w - - 0 1", "king"},
        {"fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNX w KQkq - 0 1", "to_kind"},
        {"fen 4k3/4R3/8/8/8/8/8/4K3 w - - 0 1", "the side not to move is in check"},
        {"fen 8/8/8/8/8/8/8/Kk6 w - - 0 1", "the side not to move is in check"},
        {"fen 8/8/8/8/8/8/8/Kk6 b - - 0 1", "the side not to move is in check"},
    };
    for (const auto& c : cases) {
        try {
            read_uci_position(split_words(c.words));
            // Reached only when nothing was thrown; without it an accepted position would pass the
            // test unnoticed.
            ADD_FAILURE() << c.words << ": accepted";
        } catch (const TextError& fault) {
            EXPECT_NE(std::string(fault.what()).find(c.reason), std::string::npos) << c.words << ": " << fault.what();
        }
    }
}

// The moves are read up to the first that is not legal where it stands: the
// game is the one before it, whatever follows, and the fault names it.
TEST(UciPosition, MovesStopAtTheFirstIllegalOne) {
    // The position shared by the rows that fail on their third move: e6 is the square behind
    // Black's double step, and the move number has gone up to 2.
    const char* after_e4_e5 = "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6 0 2";
    const char* promotion = "1n5k/P7/8/8/8/8/8/K7 w - - 0 1";
    // In the second row g1f3 would be legal after e7e5, yet it must not be played once e1e3 has
    // been refused. The space that ends most refused texts shows that the whole word is quoted:
    // "illegal move e2 " does not match a message about e2e4e. A promotion without a letter, or
    // with x or k, is as illegal as a king stepping onto the rook's file or castling without the
    // right to it.
    const struct {
        const char* words;
        const char* fen;
        const char* refused;
    } cases[] = {
        {"startpos moves e2e4 e7e5 xxxx", after_e4_e5, "illegal move xxxx in "},
        {"startpos moves e2e4 e7e5 e1e3 g1f3", after_e4_e5, "illegal move e1e3 in "},
        {"startpos moves e2e4 e7e5 e2", after_e4_e5, "illegal move e2 "},
        {"startpos moves e2e4 e7e5 e2e4e", after_e4_e5, "illegal move e2e4e "},
        {"startpos moves e2e4 e7e5 i2i4", after_e4_e5, "illegal move i2i4 "},
        {"startpos moves e2e4 e7e5 0000", after_e4_e5, "illegal move 0000 "},
        {"startpos moves e7e5 e2e4", START_FEN, "illegal move e7e5 in "},
        {"fen 4k3/8/8/8/8/8/8/3RK3 b - - 0 1 moves e8d7", "4k3/8/8/8/8/8/8/3RK3 b - - 0 1", "illegal move e8d7"},
        {"fen 1n5k/P7/8/8/8/8/8/K7 w - - 0 1 moves a7a8", promotion, "illegal move a7a8 "},
        {"fen 1n5k/P7/8/8/8/8/8/K7 w - - 0 1 moves a7a8x", promotion, "illegal move a7a8x "},
        {"fen 1n5k/P7/8/8/8/8/8/K7 w - - 0 1 moves a7a8k", promotion, "illegal move a7a8k "},
        {"fen r3k2r/8/8/8/8/8/8/R3K2R w Qkq - 0 1 moves e1g1", "r3k2r/8/8/8/8/8/8/R3K2R w Qkq - 0 1",
         "illegal move e1g1 "},
    };
    for (const auto& c : cases) {
        const UciGame game = read_uci_position(split_words(c.words));
        EXPECT_EQ(to_fen(game.current), c.fen) << c.words;
        // Position 0 means that the message begins with this text, not merely that it contains it.
        EXPECT_EQ(game.refused.find(c.refused), 0u) << c.words << ": " << game.refused;
        // The position named in the fault has to be the one the game stopped at, so the same FEN
        // serves for both checks.
        EXPECT_NE(game.refused.find(std::string(" in ") + c.fen), std::string::npos) << c.words;
        Board replayed = game.start;
        for (Move m : game.moves) apply(replayed, m);
        EXPECT_EQ(replayed.hash, game.current.hash) << c.words;
    }
    EXPECT_EQ(read_uci_position(split_words("startpos moves e2e4")).refused, "");
}

}  // namespace
