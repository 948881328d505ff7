#pragma once

#include <string>

#include "board/board.hpp"
#include "search/search.hpp"
#include "search/time_control.hpp"
#include "session/game.hpp"
#include "session/output_sink.hpp"
#include "session/own_book.hpp"
#include "session/search_control.hpp"
#include "session/thinking_output.hpp"
#include "session/uci.hpp"

enum GameStatus { GAME_IN_PROGRESS = 0, GAME_WIN_WHITE = 1, GAME_WIN_BLACK = 2, GAME_DRAW = 3 };

inline constexpr const char* REVISION_TEXT = "0.1";
inline constexpr const char* ENGINE_NAME = "Tarvold";

// Everything a command can change: the game, its settings, the engine and
// the session's modes, and the sink it writes to. The program has one; a test
// may build several, each with its own engine and inbox. Only the thread
// that runs a session touches it; a search works on copies.
struct Session {
    explicit Session(OutputSink& output);
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    ~Session();

    // Starts the thread that reads standard input into the session's inbox.
    void start_reading_input();

    // Writes the banner and the prompt, then reads and runs command lines
    // until QUIT or the end of the input, and lets the engine think while it
    // does: on its move, or in analysis.
    void run();

    // Runs one command line as the loop does, then starts the engine's
    // search if one is due. False when the session is to end (QUIT).
    bool run_line(const std::string& line);

    // Shows the reports of the running search until it ends (a game search
    // plays its move, a UCI search announces it). A search that never ends
    // alone (analysis, go infinite) needs a line that stops it first.
    void wait_for_search();

    OutputSink& sink;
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
    // Random Seed: where the session's random choices start, 0 for a fresh
    // seed from the clock at start-up.
    long long random_seed = 0;
    // Move Overhead: the milliseconds a move costs on the interface's clock
    // besides the engine's thinking (pipes, an adapter, the network); every
    // clock rule keeps them back.
    std::int64_t move_overhead_ms = DEFAULT_MOVE_OVERHEAD_MS;
    OwnBook own_book;
    // The session's side of the engine's searches; ~Session ends any search
    // before either goes.
    SearchControl control;
    UciSearchState uci;
};

// Seeds the key generator from the clock, builds the tables and makes the
// standard streams unbuffered: the program's start, before its session.
void start_up();

// State of the session's game in its current position.
GameStatus game_status(const Session& s);

// Writes the result line of a finished game and stops the engine.
void report_result(Session& s, GameStatus status);

std::string banner_text();
void print_prompt(Session& s);
