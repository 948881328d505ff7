#pragma once

#include <string>

#include "board/board.hpp"
#include "search/search_limits.hpp"
#include "search/search_report.hpp"
#include "search/time_control.hpp"
#include "session/event_queue.hpp"

// The session's side of the search. The engine's searches run on the search
// thread while the session goes on reading commands; what they report comes
// back through the session's inbox and is shown here, on the session's
// thread, and a game search's end plays the engine's move. Every command
// either runs at once beside the search or stops the search first: nothing
// changes the game, the tables or the settings under a running search. A
// setting lets the search of the same move that follows count the time
// already spent on it.

// The session's inbox: command lines and search reports.
EventQueue& events();

// Starts the thread that reads standard input into the inbox.
void start_reading_input();

// A command line waits to be run.
bool input_pending();

// A long command begins: from now on an arriving command line interrupts it
// (lines that already wait do not).
void begin_long_command();

// A command line has arrived since the long command began.
bool interrupted_by_input();

// Runs one command line the way the session loop does, then writes the
// prompt. False when the session is to end (QUIT).
bool run_line(const std::string& line);

// The first step of run_line: stops the search unless line's command runs
// at once beside it.
void make_way_for(const std::string& line);

// Starts the engine's search when one is due: running and on move in a game
// in progress, or analysing; not paused; no interface position refused; no
// search running; no command line waiting (a waiting command runs first, as
// it would have before the search).
void think_when_due();

// Takes the next report or command line and handles it; false when the
// session is to end (QUIT, or the end of the input).
bool handle_next_event();

// The engine searches now.
bool searching();

// The running search is the engine's own move: the interface waits for it.
bool move_owed();

// Stops the running search and waits for its end; a game search's move is
// not played.
void abandon_search();

// A search a UCI interface asked for: its reports go to the UCI face, which
// shows them and answers with the move.
void start_interface_search(const Board& root, const SearchLimits& limits);

// Asks the running search, whatever it is for, to stop; returns at once. Its
// end comes as a report, handled as any end is.
void stop_search();

// Stops the running search and waits for its end, handled as any end is (a
// game search plays its move, a UCI search announces it).
void conclude_search();

// Pondering is switched off: a ponder search ends, its move unplayed.
void stop_pondering();

// Lets the running search take ms from its start (a ponder search whose
// expected move was played): it stops at once when they are already spent.
void give_search_time(std::int64_t ms);

// Move now: a running game search stops and its best move so far is played.
void move_now();

// Pause: the search stops and the engine's clock with it; resume goes on,
// with the time the move has already used taken off its allotment.
void pause_thinking();
void resume_thinking();

// Leaves analysis: the analysis search stops.
void stop_analysing();

// The move the last search suggests for the session's position: its best
// move there, or the reply it expected to its own move. NULL_MOVE if none.
Move hint_move();

// The protocol's status line of the running search ("stat01: ..."), or
// empty text when none runs.
std::string search_status_line();

// Runs line once the engine has played the move it owes.
void run_after_move(const std::string& line);

// A search run inside a long command (BENCH, EPD, self-play) on root with
// the game's repetition record: it shows its thinking and runs to its end,
// unless a command line arrives, which stops it and waits for its turn.
SearchResult search_in_command(const Board& root, const SearchLimits& limits);

// One search's limits from the time control: its allotment, and max_depth
// lowered to SD's depth when that is set and smaller.
SearchLimits limits_from(const TimeControl& tc, int max_depth);
