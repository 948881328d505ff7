// Refused input changes nothing: the board, the repetition table, the clock
// settings and the engine's state stay as they were, whether the command
// answers with "Illegal move: ", with an error line or with a text error.
#include <gtest/gtest.h>

#include <string>

#include "notation/fen.hpp"
#include "session/commands.hpp"
#include "session/session.hpp"
#include "session/time_control_text.hpp"
#include "util/text_error.hpp"

namespace {

struct SessionState {
    std::string fen;
    std::uint64_t hash;
    std::size_t positions;
    std::string clock;
    Color engine_color;
    bool engine_running;
};

SessionState state_of(const Session& s) {
    return {to_fen(s.game.board()), s.game.board().hash, s.game.repetitions().size(), time_control_text(s.time_control),
            s.engine_color,         s.engine_running};
}

bool operator==(const SessionState& a, const SessionState& b) {
    return a.fen == b.fen && a.hash == b.hash && a.positions == b.positions && a.clock == b.clock &&
           a.engine_color == b.engine_color && a.engine_running == b.engine_running;
}

class Refusals : public ::testing::Test {
  protected:
    // A game under way: NEW (the engine runs, playing Black), a level, one
    // move each.
    void SetUp() override {
        for (const char* line : {"new", "level 40 5 0", "move e2e4"}) dispatch_command(session, line);
        sink.take_out();
        session.engine_running = true;
    }

    // The command's standard output; a text error reads as "TextError".
    std::string run(const std::string& line) {
        std::string thrown;
        try {
            dispatch_command(session, line);
        } catch (const TextError&) {
            thrown = "TextError";
        }
        return sink.take_out() + thrown;
    }

    TextSink sink;
    Session session{sink};
};

TEST_F(Refusals, LeaveTheSessionAsItWas) {
    const struct {
        const char* line;
        const char* answer;
    } cases[] = {
        {"apply e7e4", "Illegal move: e7e4\n"},
        {"apply e2e4", "Illegal move: e2e4\n"},
        {"move e7", "Illegal move: e7\n"},
        {"move e2e4", "Illegal move: e2e4\n"},
        {"usermove e7e5q", "Illegal move: e7e5q\n"},
        {"move e7e5z", "Illegal move: e7e5z\n"},
        {"move", "Error (missing argument): move\n"},
        {"setboard rnbXkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "TextError"},
        {"setboard 8/8/8/8/8/8/8/8 w - - 0 1", "TextError"},
        {"setboard 9k/8/8/8/8/8/8/K7 w - - 0 1", "TextError"},
        {"setboard 4k2r/8/2k5/8/8/8/8/4K3 b k - 0 1", "TextError"},
        {"setboard", "TextError"},
        {"level 40", "Error (LEVEL needs moves, time and increment): level 40\n"},
        {"level x 5 0", "Error (LEVEL's moves must be a number): level x 5 0\n"},
        {"perft -1", "Error (PERFT needs a depth of at least 0): perft -1\n"},
        {"div 0", "Error (DIV needs a depth of at least 1): div 0\n"},
        {"sd", "Error (missing argument): sd\n"},
        {"st -5", "Error (ST's time is out of range): st -5\n"},
        {"ping", "Error (missing argument): ping\n"},
        {"memory 0", "Error (MEMORY needs at least 1 MB): memory 0\n"},
        {"memory 100000000",
         "Error (this machine cannot give 100000000 MB; the tables stay at 96 MB): memory 100000000\n"},
    };
    for (const auto& c : cases) {
        const SessionState before = state_of(session);
        EXPECT_EQ(run(c.line), c.answer) << c.line;
        EXPECT_TRUE(state_of(session) == before) << c.line;
    }
}

}  // namespace
