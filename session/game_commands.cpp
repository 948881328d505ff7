#include <algorithm>
#include <cstdio>

#include "board/apply.hpp"
#include "movegen/genmoves.hpp"
#include "notation/fen.hpp"
#include "notation/notation.hpp"
#include "session/actions.hpp"
#include "session/commands.hpp"
#include "session/session.hpp"
#include "session/time_control_text.hpp"
#include "util/text_error.hpp"

void report_error(const std::string& reason, const Tokens& t) {
    std::string line;
    for (const std::string& token : t) line += (line.empty() ? "" : " ") + token;
    std::printf("Error (%s): %s\n", reason.c_str(), line.c_str());
}

void tell_position_refused() { std::fputs("tellusererror Illegal position\n", stdout); }

const std::string* required_argument(const Tokens& t) {
    if (t.size() >= 2) return &t[1];
    report_error("missing argument", t);
    return nullptr;
}

namespace {

// The en-passant square belongs to the double step just made, so it lapses
// when the move is handed to the other side by hand: the capture it offers
// would take whatever stands behind the square. The board so edited is the
// start of a new game: no move reached it.
void hand_move_to(Color side) {
    Game& game = session().game;
    if (game.board().side_to_move() == side) return;
    Board b = game.board();
    b.set_to_move(side);
    b.set_ep_square(0);
    game.set_up(b);
}

}  // namespace

bool cmd_black(const Tokens&) {
    hand_move_to(BLACK);
    session().engine_color = WHITE;
    return true;
}

bool cmd_white(const Tokens&) {
    hand_move_to(WHITE);
    session().engine_color = BLACK;
    return true;
}

bool cmd_disp(const Tokens&) {
    std::printf("%s\n", to_display(session().game.board()).c_str());
    return true;
}

bool cmd_dtc(const Tokens&) {
    std::fputs(time_control_text(session().time_control).c_str(), stdout);
    return true;
}

bool cmd_fen(const Tokens&) {
    std::printf("%s\n", to_fen(session().game.board()).c_str());
    return true;
}

bool cmd_force(const Tokens&) {
    session().engine_running = false;
    return true;
}

bool cmd_go(const Tokens&) {
    Session& s = session();
    s.engine_color = s.game.board().side_to_move();
    s.engine_running = true;
    if (s.position_refused) tell_position_refused();
    return true;
}

bool cmd_help(const Tokens&) {
    std::fputs(help_text().c_str(), stdout);
    return true;
}

namespace {

// A number part of LEVEL's time, bounded so that the arithmetic cannot
// overflow; the caller refuses the out-of-range total.
long long bounded_number(const std::string& text) {
    constexpr long long LIMIT = 1000000000;
    return std::clamp(parse_long(text), -LIMIT, LIMIT);
}

// LEVEL's time: minutes, or minutes:seconds, in milliseconds.
long long level_time_ms(const std::string& text) {
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos) return bounded_number(text) * 60 * 1000;
    const long long minutes = colon == 0 ? 0 : bounded_number(text.substr(0, colon));
    return (minutes * 60 + bounded_number(text.substr(colon + 1))) * 1000;
}

}  // namespace

bool cmd_level(const Tokens& t) {
    if (t.size() < 4) {
        report_error("LEVEL needs moves, time and increment", t);
        return true;
    }
    if (!is_all_digits(t[1]) || t[1].size() > 9) {
        report_error("LEVEL's moves must be a number", t);
        return true;
    }
    const long long time_ms = level_time_ms(t[2]);
    if (time_ms < 0 || time_ms > 0x7fffffffL) {
        report_error("LEVEL's time is out of range", t);
        return true;
    }
    session().time_control.set_level(std::int32_t(parse_long(t[1])), std::int32_t(time_ms),
                                     std::int32_t(bounded_number(t[3])));
    return true;
}

namespace {

// The move a player typed, if it is a move of the position: legal for MOVE
// and USERMOVE, any generated move for APPLY. Anything else is answered
// "Illegal move: " and changes nothing.
std::optional<Move> typed_move(const Tokens& t, bool legal_only) {
    const std::string* text = required_argument(t);
    if (!text) return std::nullopt;
    const Board& b = session().game.board();
    std::optional<Move> m;
    if (session().position_refused) {
        std::printf("Illegal move: %s\n", text->c_str());
        return std::nullopt;
    }
    try {
        if (text->size() >= 4) m = find_generated_move(b, from_coordinate(b, *text), legal_only);
    } catch (const TextError&) {
        // A promotion letter that names no piece: no move of the position.
    }
    if (!m) std::printf("Illegal move: %s\n", text->c_str());
    return m;
}

}  // namespace

bool cmd_move(const Tokens& t) {
    const std::optional<Move> m = typed_move(t, true);
    if (!m) return true;
    const bool applied = session().game.play(*m);
    assert(applied);
    (void)applied;
    const GameStatus status = game_status();
    if (status != GAME_IN_PROGRESS) report_result(status);
    return true;
}

// Any generated move is played, even one that leaves the king attacked.
// Two cannot be, and apply refuses them before the move is made: taking a
// king, and castling across an attacked square (the side to move is then
// unchanged and the board only partly updated).
bool cmd_apply(const Tokens& t) {
    const std::optional<Move> m = typed_move(t, false);
    if (!m) return true;
    Game& game = session().game;
    Board after = game.board();
    apply(after, *m);
    if (after.side_to_move() == game.board().side_to_move()) {
        std::printf("Illegal move: %s\n", t[1].c_str());
        return true;
    }
    game.play(*m);
    session().engine_running = false;
    return true;
}

bool cmd_moves(const Tokens&) {
    const Board& b = session().game.board();
    MoveList list;
    generate_moves(b, list);
    for (Move m : list) std::printf("%s\n", to_san(b, m).c_str());
    return true;
}

bool cmd_new(const Tokens&) {
    Session& s = session();
    s.game.set_up(start_position());
    s.position_refused = false;
    s.searcher.reset();
    s.time_control = TimeControl{};
    s.engine_color = BLACK;
    s.engine_running = true;
    return true;
}

bool cmd_playother(const Tokens&) {
    session().engine_color = other(session().engine_color);
    return true;
}

bool cmd_quit(const Tokens&) { return false; }

bool cmd_sd(const Tokens& t) {
    if (const std::string* depth = required_argument(t))
        session().time_control.fixed_depth = std::int32_t(bounded_number(*depth));
    return true;
}

// A position the reader refuses leaves the game as it was. An interface is
// told in the protocol's words (the reason goes to standard error as well),
// and since its board now shows the refused position, the engine plays no
// move on the old one until the interface sends a position it can read.
bool cmd_setboard(const Tokens& t) {
    Session& s = session();
    try {
        s.game.set_up(board_from_fen(Tokens(t.begin() + 1, t.end()), false));
    } catch (const TextError&) {
        if (s.xboard_mode) {
            tell_position_refused();
            s.position_refused = true;
        }
        throw;
    }
    s.position_refused = false;
    return true;
}

bool cmd_st(const Tokens& t) {
    if (const std::string* seconds = required_argument(t)) {
        const long long value = parse_long(*seconds);
        if (value < 0 || value > 2000000) {
            report_error("ST's time is out of range", t);
            return true;
        }
        session().time_control.set_fixed_time(std::int32_t(value * 1000));
    }
    return true;
}

bool cmd_time(const Tokens& t) {
    if (const std::string* centiseconds = required_argument(t)) {
        const long long value = parse_long(*centiseconds);
        if (value > 200000000L) {
            report_error("TIME is out of range", t);
            return true;
        }
        // An interface sends a negative time once the flag has fallen: the
        // clock is empty, not unset.
        session().time_control.time_remaining = std::int32_t(std::max(value, 0LL) * 10);
    }
    return true;
}

namespace {

// The engine keeps its side and stays running or stopped, as interfaces
// expect: xboard puts the engine in force mode before UNDO, and REMOVE comes
// when the user is on move and takes back a move of each side.
bool take_back(const Tokens& t, std::size_t plies) {
    if (session().position_refused)
        report_error("no position to take moves back in", t);
    else if (!session().game.take_back(plies))
        report_error("too few moves to take back", t);
    return true;
}

}  // namespace

bool cmd_undo(const Tokens& t) { return take_back(t, 1); }

bool cmd_remove(const Tokens& t) { return take_back(t, 2); }
