#include "session/session.hpp"

#include <cstdio>

#include "board/attacks.hpp"
#include "movegen/genmoves.hpp"
#include "notation/fen.hpp"
#include "session/search_control.hpp"
#include "util/platform.hpp"

namespace {

Session* the_session = nullptr;

}  // namespace

Session& session() {
    assert(the_session != nullptr);
    return *the_session;
}

void start_up() {
    seed_random(std::uint32_t(now_ms()));
    init_tables();
    static Session instance;
    the_session = &instance;
    instance.game.set_up(start_position());
    make_standard_streams_unbuffered();
}

std::string banner_text() {
    return std::string("Tarvold the Chess Engine (") + REVISION_TEXT + ")\n\n" +
           "Copyright (c) 2026 the Tarvold developers.\n" +
           "Tarvold is free software under the MIT License; see the LICENSE file.";
}

void print_prompt() {
    if (!session().xboard_mode && !session().uci_mode) std::fputs(session().prompt.c_str(), stdout);
}

GameStatus game_status() {
    const Game& game = session().game;
    const Board& b = game.board();
    if (game.repetitions().is_rule_draw(b)) return GAME_DRAW;
    if (count_legal_moves(b) != 0) return GAME_IN_PROGRESS;
    if (!in_check(b, b.side_to_move())) return GAME_DRAW;
    return b.to_move == BLACK ? GAME_WIN_WHITE : GAME_WIN_BLACK;
}

void report_result(GameStatus status) {
    switch (status) {
        case GAME_WIN_WHITE:
            std::fputs("1-0 {White mates}\n", stdout);
            break;
        case GAME_WIN_BLACK:
            std::fputs("0-1 {Black mates}\n", stdout);
            break;
        case GAME_DRAW:
            std::fputs("1/2-1/2 {Draw}\n", stdout);
            break;
        case GAME_IN_PROGRESS:
            assert(false && "report_result of a game in progress");
            return;
    }
    session().engine_running = false;
}

// Commands are read all the time, also while the engine thinks; a command
// that waits runs before the engine starts to think, as it always has.
void run_session() {
    if (!session().xboard_mode) std::printf("%s\n", banner_text().c_str());
    print_prompt();
    start_reading_input();
    do {
        think_when_due();
    } while (handle_next_event());
    abandon_search();
}
