#pragma once

#include <string>

#include "board/board.hpp"
#include "search/search.hpp"
#include "search/time_control.hpp"
#include "session/game.hpp"
#include "session/thinking_output.hpp"

enum GameStatus { GAME_IN_PROGRESS = 0, GAME_WIN_WHITE = 1, GAME_WIN_BLACK = 2, GAME_DRAW = 3 };

inline constexpr const char* REVISION_TEXT = "0.1";
inline constexpr const char* ENGINE_NAME = "Tarvold";

// Everything a command can change: the game, its settings, the engine and
// the session's modes. There is one, for the program's lifetime. Only the
// session's thread touches it; a search works on copies.
struct Session {
    // The game: its start, its moves and its repetition record; the search
    // starts from a copy of the record.
    Game game;
    TimeControl time_control;
    Engine engine;
    Color engine_color = BLACK;
    bool engine_running = false;
    bool xboard_mode = false;
    bool uci_mode = false;
    int output_mode = CONSOLE_OUTPUT;
    bool post = true;        // thinking lines and statistics are shown
    bool analyzing = false;  // xboard's analyze mode: think, never move
    bool paused = false;     // no thinking until resume
    bool ponder = false;     // think on the opponent's time (xboard's hard)
    // The interface's last SETBOARD was refused: its board and the engine's
    // differ, so until NEW or a SETBOARD that is read the engine neither
    // thinks nor takes a move or a take-back on the old position.
    bool position_refused = false;
    std::string prompt = "> ";
};

// The one session; built on first use, after the tables exist.
Session& session();

// Seeds the key generator, builds the tables and the session.
void start_up();

// Reads and runs command lines until QUIT or the end of the input, and lets
// the engine think while it does: on its move, or in analysis.
void run_session();

// State of the session's game in its current position.
GameStatus game_status();

// Writes the result line of a finished game and stops the engine.
void report_result(GameStatus status);

std::string banner_text();
void print_prompt();
