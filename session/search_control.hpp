#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "board/board.hpp"
#include "eval/eval.hpp"
#include "search/search_limits.hpp"
#include "search/search_report.hpp"
#include "search/time_control.hpp"
#include "session/event_queue.hpp"
#include "session/hint_line.hpp"

struct Session;

// The session's side of the search. The engine's searches run on the search
// thread while the session goes on reading commands; what they report comes
// back through the session's inbox and is shown here, on the session's
// thread, and a game search's end plays the engine's move. Every command
// either runs at once beside the search or stops the search first: nothing
// changes the game, the tables or the settings under a running search. A
// setting lets the search of the same move that follows count the time
// already spent on it.

// A game move, an analysis, a long command's search, a search a UCI
// interface asked for (its reports are the UCI face's to show), or a search
// on the opponent's time of the reply the engine expects.
enum class SearchPurpose { GAME_MOVE, ANALYSIS, COMMAND, INTERFACE, PONDER };

// Where the thinking lines of a search begin: at its root, or, for a search
// on the opponent's time, in the game's position, with the reply the search
// expects before its own line (the interface cannot know that reply).
struct ShownLine {
    Board from;
    Move reply = NULL_MOVE;
};

struct ActiveSearch {
    int id = 0;
    SearchPurpose purpose = SearchPurpose::COMMAND;
    Board root;
    ShownLine shown;
    bool play_move = true;  // cleared when the search is abandoned
    std::uint64_t started_ms = 0;
    // Of the time since started_ms, what went by on the opponent's clock
    // before the reply this search expected was played.
    std::uint64_t pondered_ms = 0;
    int root_moves = 0;
    HintLine hint;
    std::optional<IterationReport> last_iteration;
};

// The time a move has had so far in searches that were stopped and are to go
// on (pause, a changed setting): on the engine's clock, and before that on
// the opponent's, while the engine pondered the reply that was played. Both
// count against the move's allotment; the clock is charged with the first.
struct TimeSpent {
    std::uint64_t clock_ms = 0;
    std::uint64_t pondered_ms = 0;
    std::uint64_t counted() const { return clock_ms + pondered_ms; }
};

// A ponder search that ended before the reply came: the position it
// searched, its result and the last line it showed.
struct Pondered {
    Board root;
    SearchResult result;
    std::optional<IterationReport> last_iteration;
};

// The last finished search's line, for hints.
struct LastLine {
    bool known = false;
    Board root;
    MoveList pv;
};

// EVAL beside a search sees a position at a time: a few pawn slots serve.
inline constexpr std::size_t EVAL_BESIDE_SEARCH_PAWN_SLOTS = 64;

// A session's side of its searches. Only the session's thread touches it;
// the search thread and the input reader reach the session through the
// inbox alone, which the reader shares so that it may outlive the session.
struct SearchControl {
    std::shared_ptr<EventQueue> queue = std::make_shared<EventQueue>();
    std::optional<ActiveSearch> active;
    int last_id = 0;
    bool reading = false;
    bool analysis_done = false;  // the analysis of this position ran to its end
    TimeSpent spent_before;      // on the move the next game search is for
    std::vector<std::string> after_move;
    LastLine last;
    // Pondering: the reply the engine expects to its last move, in the
    // position that move made; and a ponder search that ended before the
    // reply came, with the position it searched.
    Move expected_reply = NULL_MOVE;
    std::uint64_t expected_in = 0;
    std::optional<Pondered> pondered;
    // EVAL's state while a search owns the engine's.
    EvalState beside_search{PawnTable(EVAL_BESIDE_SEARCH_PAWN_SLOTS), EvalNoise{}};
};

// The session's inbox: command lines and search reports.
EventQueue& events(Session& s);

// Starts the thread that reads standard input into the inbox.
void start_reading_input(Session& s);

// A command line waits to be run.
bool input_pending(Session& s);

// A long command begins: from now on an arriving command line interrupts it
// (lines that already wait do not).
void begin_long_command(Session& s);

// A command line has arrived since the long command began.
bool interrupted_by_input(Session& s);

// Runs one command line the way the session loop does, then writes the
// prompt. False when the session is to end (QUIT).
bool run_line(Session& s, const std::string& line);

// The first step of run_line: stops the search unless line's command runs
// at once beside it.
void make_way_for(Session& s, const std::string& line);

// Starts the engine's search when one is due: running and on move in a game
// in progress, or analysing; not paused; no interface position refused; no
// search running; no command line waiting (a waiting command runs first, as
// it would have before the search).
void think_when_due(Session& s);

// Takes the next report or command line and handles it; false when the
// session is to end (QUIT, or the end of the input).
bool handle_next_event(Session& s);

// The engine searches now.
bool searching(Session& s);

// The running search is the engine's own move: the interface waits for it.
bool move_owed(Session& s);

// Stops the running search and waits for its end; a game search's move is
// not played.
void abandon_search(Session& s);

// A search a UCI interface asked for: its reports go to the UCI face, which
// shows them and answers with the move.
void start_interface_search(Session& s, const Board& root, const SearchLimits& limits);

// Asks the running search, whatever it is for, to stop; returns at once. Its
// end comes as a report, handled as any end is.
void stop_search(Session& s);

// Stops the running search and waits for its end, handled as any end is (a
// game search plays its move, a UCI search announces it).
void conclude_search(Session& s);

// Shows the running search's reports until it ends by itself, handled as
// any end is; nothing is asked to stop.
void await_search(Session& s);

// Pondering is switched off: a ponder search ends, its move unplayed.
void stop_pondering(Session& s);

// Lets the running search take ms from its start (a ponder search whose
// expected move was played): it stops at once when they are already spent.
void give_search_time(Session& s, std::int64_t ms);

// Move now: a running game search stops and its best move so far is played.
void move_now(Session& s);

// Pause: the search stops and the engine's clock with it; resume goes on,
// with the time the move has already used taken off its allotment.
void pause_thinking(Session& s);
void resume_thinking(Session& s);

// Leaves analysis: the analysis search stops.
void stop_analysing(Session& s);

// The move the last search suggests for the session's position: its best
// move there, or the reply it expected to its own move. NULL_MOVE if none.
Move hint_move(Session& s);

// The protocol's status line of the running search ("stat01: ..."), or
// empty text when none runs.
std::string search_status_line(Session& s);

// Runs line once the engine has played the move it owes.
void run_after_move(Session& s, const std::string& line);

// A search run inside a long command (BENCH, EPD, self-play) on root with
// the game's repetition record: it shows its thinking and runs to its end,
// unless a command line arrives, which stops it and waits for its turn.
SearchResult search_in_command(Session& s, const Board& root, const SearchLimits& limits);

// One search's limits from the time control: its allotment with a move
// costing overhead_ms besides on a clock, and max_depth lowered to SD's
// depth when that is set and smaller.
SearchLimits limits_from(const TimeControl& tc, int max_depth, std::int64_t overhead_ms);

// The limits of the engine's game move in the session: the time control's
// with the session's Move Overhead.
SearchLimits game_move_limits(const Session& s);
