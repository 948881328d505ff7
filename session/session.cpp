#include "session/session.hpp"

#include <cstdio>
#include <cstring>
#include <iostream>

#include "board/apply.hpp"
#include "board/attacks.hpp"
#include "movegen/genmoves.hpp"
#include "notation/fen.hpp"
#include "notation/notation.hpp"
#include "session/commands.hpp"
#include "session/uci.hpp"
#include "util/platform.hpp"
#include "util/text_error.hpp"

namespace {

constexpr int IDLE_PAUSE_MS = 100;
constexpr int LINE_BUFFER_SIZE = 4096;

Session* the_session = nullptr;

// The engine's own move: search, play, record, announce.
void play_engine_move() {
    Session& s = session();
    const Move m = s.searcher.choose_move(s.board);
    assert(m != NULL_MOVE);
    const bool applied = apply(s.board, m);
    assert(applied);
    (void)applied;
    s.searcher.rt.record_position(s.board);
    std::printf("move %s\n", to_coordinate(m).c_str());
    const GameStatus status = game_status();
    if (status != GAME_IN_PROGRESS) report_result(status);
}

bool engine_on_move() {
    const Session& s = session();
    return s.engine_running && s.board.side_to_move() == s.engine_color && game_status() == GAME_IN_PROGRESS;
}

// Runs one line; a text error from a reader ends the command, not the session.
bool run_command_line(const char* line) {
    try {
        return session().uci_mode ? dispatch_uci_command(line) : dispatch_command(line);
    } catch (const TextError& error) {
        std::fprintf(stderr, "Caught exception at top level: %s\n", error.what());
        return true;
    }
}

}  // namespace

Session& session() {
    assert(the_session != nullptr);
    return *the_session;
}

void start_up(const char* program_name) {
    seed_random(std::uint32_t(now_ms()));
    init_tables();
    static Session instance;
    the_session = &instance;
    instance.program_name = program_name ? program_name : "tarvold";
    instance.board = start_position();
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
    const Session& s = session();
    const Board& b = s.board;
    if (s.searcher.rt.is_rule_draw(b)) return GAME_DRAW;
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
            assert(!"report_result of a game in progress");
            return;
    }
    session().engine_running = false;
}

void run_session() {
    if (!session().xboard_mode) std::printf("%s\n", banner_text().c_str());
    print_prompt();
    char line[LINE_BUFFER_SIZE];
    while (std::fgets(line, sizeof line, stdin)) {
        const std::size_t length = std::strlen(line);
        if (length > 0 && line[length - 1] == '\n') line[length - 1] = '\0';
        if (!run_command_line(line)) return;
        print_prompt();
        while (!input_waiting(session().poll_stdin_handle)) {
            if (engine_on_move()) play_engine_move();
            idle_pause(IDLE_PAUSE_MS);
        }
    }
}
