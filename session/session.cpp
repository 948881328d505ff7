/*
 * Carries a session from its starting position to its end and judges the state of its game. run
 * alternates between starting a search that is due and handling one event, while run_line executes
 * a single line and then starts a search that is due. Much of the work goes to free functions that
 * take the session.
 */
#include "session/session.hpp"

#include "board/attacks.hpp"
#include "movegen/genmoves.hpp"
#include "notation/fen.hpp"
#include "session/search_control.hpp"
#include "util/platform.hpp"

Session::Session(OutputSink& output) : sink(output) {
    game.set_up(start_position());
    seed_choices(*this);
}

// No search outlives its session: the search thread holds the searcher.
Session::~Session() { abandon_search(*this); }

// The :: reaches the free function; the bare name would find this member, which takes no argument.
void Session::start_reading_input() { ::start_reading_input(*this); }

// Commands are read all the time, also while the engine thinks; a command
// that waits runs before the engine starts to think, as it always has.
void Session::run() {
    if (!xboard_mode) sink.out(banner_text() + "\n");
    print_prompt(*this);
    do {
        think_when_due(*this);
    } while (handle_next_event(*this));
    abandon_search(*this);
}

bool Session::run_line(const std::string& line) {
    // A false result skips the thinking, so a session about to end starts no new search.
    if (!::run_line(*this, line)) return false;
    think_when_due(*this);
    return true;
}

void Session::wait_for_search() { await_search(*this); }

void start_up() {
    seed_random(std::uint32_t(now_ms()));
    init_tables();
    make_standard_streams_unbuffered();
}

std::string banner_text() {
    return std::string("Tarvold the Chess Engine (") + REVISION_TEXT + ")\n\n" +
           "Copyright (c) 2026 the Tarvold developers.\n" +
           "Tarvold is free software under the MIT License; see the LICENSE file.";
}

void print_prompt(Session& s) {
    if (!s.xboard_mode && !s.uci_mode) s.sink.out(s.prompt);
}

GameStatus game_status(const Session& s) {
    const Game& game = s.game;
    const Board& b = game.board();
    if (game.repetitions().is_rule_draw(b)) return GAME_DRAW;
    if (count_legal_moves(b) != 0) return GAME_IN_PROGRESS;
    // With no legal move, a side not in check is stalemated; a side in check is mated, so Black to
    // move means White has won.
    if (!in_check(b, b.side_to_move())) return GAME_DRAW;
    return b.to_move == BLACK ? GAME_WIN_WHITE : GAME_WIN_BLACK;
}

void report_result(Session& s, GameStatus status) {
    switch (status) {
        case GAME_WIN_WHITE:
            s.sink.out("1-0 {White mates}\n");
            break;
        case GAME_WIN_BLACK:
            s.sink.out("0-1 {Black mates}\n");
            break;
        case GAME_DRAW:
            s.sink.out("1/2-1/2 {Draw}\n");
            break;
        case GAME_IN_PROGRESS:
            assert(false && "report_result of a game in progress");
            return;
    }
    // Reached only by the three finished results: GAME_IN_PROGRESS returns earlier even where
    // asserts are disabled.
    s.engine_running = false;
}
