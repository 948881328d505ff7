#include <algorithm>
#include <optional>
#include <string>

#include "board/apply.hpp"
#include "movegen/genmoves.hpp"
#include "notation/fen.hpp"
#include "notation/notation.hpp"
#include "session/actions.hpp"
#include "session/commands.hpp"
#include "session/session.hpp"
#include "session/time_control_text.hpp"
#include "util/text_error.hpp"

void report_error(Session& s, const std::string& reason, const Tokens& t) {
    std::string line;
    for (const std::string& token : t) line += (line.empty() ? "" : " ") + token;
    s.sink.out("Error (" + reason + "): " + line + "\n");
}

void tell_position_refused(Session& s) { s.sink.out("tellusererror Illegal position\n"); }

const std::string* required_argument(Session& s, const Tokens& t) {
    if (t.size() >= 2) return &t[1];
    report_error(s, "missing argument", t);
    return nullptr;
}

std::optional<int> depth_argument(Session& s, const std::string& text, int least, int most, const char* command,
                                  const Tokens& t) {
    const long long depth = parse_long(text);
    if (depth < least) {
        report_error(s, std::string(command) + " needs a depth of at least " + std::to_string(least), t);
        return std::nullopt;
    }
    return int(std::min<long long>(depth, most));
}

namespace {

// The en-passant square belongs to the double step just made, so it lapses
// when the move is handed to the other side by hand: the capture it offers
// would take whatever stands behind the square. The board so edited is the
// start of a new game: no move reached it.
void hand_move_to(Session& s, Color side) {
    Game& game = s.game;
    if (game.board().side_to_move() == side) return;
    Board b = game.board();
    b.set_to_move(side);
    b.set_ep_square(0);
    game.set_up(b);
}

}  // namespace

bool cmd_black(Session& s, const Tokens&) {
    hand_move_to(s, BLACK);
    s.engine_color = WHITE;
    return true;
}

bool cmd_white(Session& s, const Tokens&) {
    hand_move_to(s, WHITE);
    s.engine_color = BLACK;
    return true;
}

bool cmd_disp(Session& s, const Tokens&) {
    s.sink.out(to_display(s.game.board()) + "\n");
    return true;
}

bool cmd_dtc(Session& s, const Tokens&) {
    s.sink.out(time_control_text(s.time_control));
    return true;
}

bool cmd_fen(Session& s, const Tokens&) {
    s.sink.out(to_fen(s.game.board()) + "\n");
    return true;
}

bool cmd_force(Session& s, const Tokens&) {
    s.engine_running = false;
    return true;
}

bool cmd_go(Session& s, const Tokens&) {
    s.engine_color = s.game.board().side_to_move();
    s.engine_running = true;
    if (s.position_refused) tell_position_refused(s);
    return true;
}

bool cmd_help(Session& s, const Tokens&) {
    s.sink.out(help_text());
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

bool cmd_level(Session& s, const Tokens& t) {
    if (t.size() < 4) {
        report_error(s, "LEVEL needs moves, time and increment", t);
        return true;
    }
    if (!is_all_digits(t[1]) || t[1].size() > 9) {
        report_error(s, "LEVEL's moves must be a number", t);
        return true;
    }
    const long long time_ms = level_time_ms(t[2]);
    if (time_ms < 0 || time_ms > 0x7fffffffL) {
        report_error(s, "LEVEL's time is out of range", t);
        return true;
    }
    s.time_control.set_level(std::int32_t(parse_long(t[1])), std::int32_t(time_ms), std::int32_t(bounded_number(t[3])));
    return true;
}

namespace {

// The move a text names in the game's position: coordinates, and for a
// person at the console SAN as well (an interface is told to send
// coordinates, and does). Legal moves only, unless any generated move will
// do (APPLY, whose moves are coordinates only).
std::optional<Move> player_move(const Session& s, const std::string& text, bool legal_only) {
    if (s.position_refused) return std::nullopt;
    const Board& b = s.game.board();
    const std::optional<Move> m = move_from_coordinate(b, text, legal_only);
    if (m || !legal_only || s.xboard_mode) return m;
    return typed_san_move(b, text);
}

// The move a player typed, if it is a move of the position: legal for MOVE
// and USERMOVE, any generated move for APPLY. Anything else is answered
// "Illegal move: " and changes nothing.
std::optional<Move> typed_move(Session& s, const Tokens& t, bool legal_only) {
    const std::string* text = required_argument(s, t);
    if (!text) return std::nullopt;
    const std::optional<Move> m = player_move(s, *text, legal_only);
    if (!m) s.sink.out("Illegal move: " + *text + "\n");
    return m;
}

}  // namespace

bool is_console_move(const Session& s, const std::string& word) { return !s.xboard_mode && player_move(s, word, true); }

std::optional<Move> move_played_by(const Session& s, const Tokens& t) {
    if (t.size() == 2 && (to_upper(t[0]) == "MOVE" || to_upper(t[0]) == "USERMOVE")) return player_move(s, t[1], true);
    if (t.size() == 1 && !find_command(t[0]) && is_console_move(s, t[0])) return player_move(s, t[0], true);
    return std::nullopt;
}

bool cmd_move(Session& s, const Tokens& t) {
    const std::optional<Move> m = typed_move(s, t, true);
    if (!m) return true;
    const bool applied = s.game.play(*m);
    assert(applied);
    (void)applied;
    const GameStatus status = game_status(s);
    if (status != GAME_IN_PROGRESS) report_result(s, status);
    return true;
}

// Any generated move is played, even one that leaves the king attacked.
// Two cannot be, and apply refuses them before the move is made: taking a
// king, and castling across an attacked square (the side to move is then
// unchanged and the board only partly updated).
bool cmd_apply(Session& s, const Tokens& t) {
    const std::optional<Move> m = typed_move(s, t, false);
    if (!m) return true;
    Game& game = s.game;
    Board after = game.board();
    apply(after, *m);
    if (after.side_to_move() == game.board().side_to_move()) {
        s.sink.out("Illegal move: " + t[1] + "\n");
        return true;
    }
    game.play(*m);
    s.engine_running = false;
    return true;
}

bool cmd_moves(Session& s, const Tokens&) {
    const Board& b = s.game.board();
    MoveList list;
    generate_moves(b, list);
    for (Move m : list) s.sink.out(to_san(b, m) + "\n");
    return true;
}

bool cmd_new(Session& s, const Tokens&) {
    s.game.set_up(start_position());
    s.position_refused = false;
    s.engine.reset();
    s.time_control = TimeControl{};
    s.engine_color = BLACK;
    s.engine_running = true;
    return true;
}

bool cmd_playother(Session& s, const Tokens&) {
    s.engine_color = other(s.engine_color);
    return true;
}

bool cmd_quit(Session&, const Tokens&) { return false; }

bool cmd_sd(Session& s, const Tokens& t) {
    if (const std::string* depth = required_argument(s, t))
        s.time_control.fixed_depth = std::int32_t(bounded_number(*depth));
    return true;
}

// A position the reader refuses leaves the game as it was. An interface is
// told in the protocol's words (the reason goes to standard error as well),
// and since its board now shows the refused position, the engine plays no
// move on the old one until the interface sends a position it can read.
bool cmd_setboard(Session& s, const Tokens& t) {
    try {
        s.game.set_up(game_position_from_fen(Tokens(t.begin() + 1, t.end())));
    } catch (const TextError&) {
        if (s.xboard_mode) {
            tell_position_refused(s);
            s.position_refused = true;
        }
        throw;
    }
    s.position_refused = false;
    return true;
}

bool cmd_st(Session& s, const Tokens& t) {
    if (const std::string* seconds = required_argument(s, t)) {
        const long long value = parse_long(*seconds);
        if (value < 0 || value > 2000000) {
            report_error(s, "ST's time is out of range", t);
            return true;
        }
        s.time_control.set_fixed_time(std::int32_t(value * 1000));
    }
    return true;
}

bool cmd_time(Session& s, const Tokens& t) {
    if (const std::string* centiseconds = required_argument(s, t)) {
        const long long value = parse_long(*centiseconds);
        if (value > 200000000L) {
            report_error(s, "TIME is out of range", t);
            return true;
        }
        // An interface sends a negative time once the flag has fallen: the
        // clock is empty, not unset.
        s.time_control.time_remaining = std::int32_t(std::max(value, 0LL) * 10);
    }
    return true;
}

namespace {

// The engine keeps its side and stays running or stopped, as interfaces
// expect: xboard puts the engine in force mode before UNDO, and REMOVE comes
// when the user is on move and takes back a move of each side.
bool take_back(Session& s, const Tokens& t, std::size_t plies) {
    if (s.position_refused)
        report_error(s, "no position to take moves back in", t);
    else if (!s.game.take_back(plies))
        report_error(s, "too few moves to take back", t);
    return true;
}

}  // namespace

bool cmd_undo(Session& s, const Tokens& t) { return take_back(s, t, 1); }

bool cmd_remove(Session& s, const Tokens& t) { return take_back(s, t, 2); }
