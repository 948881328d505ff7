#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/apply.hpp"
#include "notation/fen.hpp"
#include "notation/notation.hpp"
#include "session/game.hpp"

namespace {

Board fen(const char* text) { return board_from_fen_text(text, false); }

// Every field a take-back must restore, the derived ones included: the FEN
// leaves out the keys, the running sums and the has-castled markers.
void expect_same(const Board& a, const Board& b, const std::string& where) {
    EXPECT_EQ(to_fen(a), to_fen(b)) << where;
    EXPECT_EQ(a.hash, b.hash) << where;
    EXPECT_EQ(a.pawn_hash, b.pawn_hash) << where;
    EXPECT_EQ(a.castle_flags, b.castle_flags) << where;
    EXPECT_EQ(a.material[WHITE], b.material[WHITE]) << where;
    EXPECT_EQ(a.material[BLACK], b.material[BLACK]) << where;
    EXPECT_EQ(a.pst_sum[WHITE], b.pst_sum[WHITE]) << where;
    EXPECT_EQ(a.pst_sum[BLACK], b.pst_sum[BLACK]) << where;
}

// Plays coordinate moves on the game; each must be legal.
void play(Game& game, const std::vector<const char*>& moves) {
    for (const char* text : moves) ASSERT_TRUE(game.play(from_coordinate(game.board(), text))) << text;
}

// Taking moves back one at a time passes through the positions of the game
// in reverse, the moves that change the most at once included.
TEST(GameTest, TakeBacksRestoreEachPosition) {
    const struct {
        const char* name;
        const char* fen;
        std::vector<const char*> moves;
    } cases[] = {
        {"capture", START_FEN, {"e2e4", "d7d5", "e4d5", "d8d5"}},
        {"castling both ways", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 5 10", {"e1g1", "e8c8"}},
        {"en passant", "4k3/8/8/8/3p4/8/4P3/4K3 w - - 7 30", {"e2e4", "d4e3"}},
        {"promotions", "r3k3/1P6/8/8/8/8/6p1/4K2R w K - 0 40", {"b7a8n", "g2h1q"}},
    };
    for (const auto& c : cases) {
        Game game;
        game.set_up(fen(c.fen));
        std::vector<Board> seen{game.board()};
        std::vector<int> counts;
        for (const char* text : c.moves) {
            play(game, {text});
            seen.push_back(game.board());
            counts.push_back(game.repetitions().count(game.board()));
        }
        for (std::size_t ply = c.moves.size(); ply > 0; --ply) {
            EXPECT_EQ(game.repetitions().count(game.board()), counts[ply - 1]) << c.name << " at ply " << ply;
            ASSERT_TRUE(game.take_back(1)) << c.name;
            expect_same(game.board(), seen[ply - 1],
                        std::string(c.name) + " after taking back ply " + std::to_string(ply));
        }
        EXPECT_EQ(game.repetitions().size(), 0u) << c.name;
        expect_same(game.board(), game.start(), c.name);
    }
}

// A take-back of more moves than the game has since its start, or since the
// position was set up, is refused and changes nothing.
TEST(GameTest, NoTakeBackPastTheStart) {
    Game game;
    game.set_up(start_position());
    EXPECT_FALSE(game.take_back(1));
    play(game, {"g1f3", "g8f6", "f3g1"});
    EXPECT_FALSE(game.take_back(4));
    EXPECT_EQ(game.ply_count(), 3u);
    EXPECT_EQ(to_fen(game.board()), "rnbqkb1r/pppppppp/5n2/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 3 2");
    EXPECT_EQ(game.repetitions().size(), 3u);

    game.set_up(game.board());
    EXPECT_EQ(game.ply_count(), 0u);
    EXPECT_EQ(game.repetitions().size(), 0u);
    EXPECT_FALSE(game.take_back(1));
    play(game, {"f6g8"});
    EXPECT_FALSE(game.take_back(2));
    EXPECT_TRUE(game.take_back(1));
    EXPECT_EQ(to_fen(game.board()), "rnbqkb1r/pppppppp/5n2/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 3 2");
    EXPECT_TRUE(game.take_back(0));
}

// The knights go out and back. The start is not counted, so the position
// after g1f3 is the one that reaches three occurrences; taking moves back
// and playing them again counts each position as often as before.
TEST(GameTest, RepetitionsFollowTakeBacks) {
    const std::vector<const char*> round = {"g1f3", "g8f6", "f3g1", "f6g8"};
    Game game;
    game.set_up(start_position());
    play(game, {"g1f3"});
    const Board knight_out = game.board();
    ASSERT_TRUE(game.take_back(1));
    play(game, round);
    play(game, round);
    play(game, {"g1f3"});
    EXPECT_EQ(game.repetitions().count(knight_out), 3);
    EXPECT_TRUE(game.repetitions().is_rule_draw(game.board()));

    ASSERT_TRUE(game.take_back(3));
    EXPECT_EQ(game.repetitions().count(knight_out), 2);
    EXPECT_EQ(game.repetitions().count(game.board()), 2);  // after g8f6, twice
    play(game, {"f3g1", "f6g8"});
    EXPECT_EQ(game.repetitions().count(game.board()), 2);
    play(game, {"g1f3"});
    EXPECT_TRUE(game.repetitions().is_rule_draw(game.board()));

    ASSERT_TRUE(game.take_back(5));
    EXPECT_EQ(game.ply_count(), 4u);
    EXPECT_EQ(game.repetitions().count(knight_out), 1);
    play(game, {"g1f3"});
    EXPECT_EQ(game.repetitions().count(knight_out), 2);
    EXPECT_FALSE(game.repetitions().is_rule_draw(game.board()));
}

// A game a UCI interface sends whole counts its start as an occurrence: two
// rounds of the knights bring the start position back a third time, a draw
// that the uncounted start reaches only one round later. Taking every move
// back leaves the start counted once.
TEST(GameTest, CountedStartReachesTheThirdOccurrenceFirst) {
    const std::vector<const char*> round = {"g1f3", "g8f6", "f3g1", "f6g8"};
    for (const StartCount count : {StartCount::COUNTED, StartCount::NOT_COUNTED}) {
        const bool counted = count == StartCount::COUNTED;
        Game game;
        game.set_up(start_position(), count);
        EXPECT_EQ(game.repetitions().count(game.board()), counted ? 1 : 0);
        play(game, round);
        play(game, round);
        EXPECT_EQ(game.repetitions().count(game.board()), counted ? 3 : 2);
        EXPECT_EQ(game.repetitions().is_rule_draw(game.board()), counted);
        ASSERT_TRUE(game.take_back(8));
        EXPECT_EQ(game.repetitions().size(), counted ? 1u : 0u);
        EXPECT_EQ(game.repetitions().count(game.board()), counted ? 1 : 0);
    }
}

}  // namespace
