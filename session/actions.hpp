#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "board/board.hpp"
#include "util/util.hpp"

struct Session;

// The command actions, grouped by the file that holds them. Each takes the
// session it runs in and the whole token list (command name first); only
// QUIT returns false.

// game_commands.cpp: the game and its settings.
bool cmd_black(Session& s, const Tokens& t);
bool cmd_white(Session& s, const Tokens& t);
bool cmd_disp(Session& s, const Tokens& t);
bool cmd_dtc(Session& s, const Tokens& t);
bool cmd_fen(Session& s, const Tokens& t);
bool cmd_force(Session& s, const Tokens& t);
bool cmd_go(Session& s, const Tokens& t);
bool cmd_help(Session& s, const Tokens& t);
bool cmd_level(Session& s, const Tokens& t);
bool cmd_move(Session& s, const Tokens& t);
bool cmd_moves(Session& s, const Tokens& t);
bool cmd_new(Session& s, const Tokens& t);
bool cmd_playother(Session& s, const Tokens& t);
bool cmd_quit(Session& s, const Tokens& t);
bool cmd_sd(Session& s, const Tokens& t);
bool cmd_setboard(Session& s, const Tokens& t);
bool cmd_st(Session& s, const Tokens& t);
bool cmd_time(Session& s, const Tokens& t);
bool cmd_undo(Session& s, const Tokens& t);
bool cmd_remove(Session& s, const Tokens& t);
// The debug command APPLY reads its move as MOVE does.
bool cmd_apply(Session& s, const Tokens& t);
// A word a person at the console may type alone to play a move: a legal
// move of the position in coordinates or SAN (never in xboard mode, where
// the interface sends usermove and any other word is an error).
bool is_console_move(const Session& s, const std::string& word);
// The legal move a line plays, as MOVE, USERMOVE or a move typed alone, if
// it plays one; nothing is printed.
std::optional<Move> move_played_by(const Session& s, const Tokens& t);

// debug_commands.cpp: checks of the board model.
bool cmd_attacks(Session& s, const Tokens& t);
bool cmd_div(Session& s, const Tokens& t);
bool cmd_hash(Session& s, const Tokens& t);
bool cmd_perft(Session& s, const Tokens& t);
bool cmd_testhashing(Session& s, const Tokens& t);

// search_commands.cpp: what needs the search and the evaluation.
bool cmd_eval(Session& s, const Tokens& t);
bool cmd_bench(Session& s, const Tokens& t);
bool cmd_memory(Session& s, const Tokens& t);
bool cmd_threads(Session& s, const Tokens& t);
bool cmd_playself(Session& s, const Tokens& t);

// setting_commands.cpp: the settings table's console form, which is xboard's
// option command too.
bool cmd_option(Session& s, const Tokens& t);

// tool_commands.cpp: the developer tools.
bool cmd_dumppawns(Session& s, const Tokens& t);
bool cmd_dumppgn(Session& s, const Tokens& t);
bool cmd_epd(Session& s, const Tokens& t);
bool cmd_genmstats(Session& s, const Tokens& t);
bool cmd_genpsq(Session& s, const Tokens& t);
// DUMPPGN's trace of a PGN file: each game announced with the Event tag of
// the game before it, as the reader goes.
void dump_pgn(Session& s, const std::string& path);

// xboard.cpp: the interface protocol.
bool cmd_xboard(Session& s, const Tokens& t);
bool cmd_protover(Session& s, const Tokens& t);
bool cmd_ping(Session& s, const Tokens& t);
bool cmd_ignored(Session& s, const Tokens& t);
bool cmd_hard(Session& s, const Tokens& t);
bool cmd_easy(Session& s, const Tokens& t);
bool cmd_move_now(Session& s, const Tokens& t);
bool cmd_status(Session& s, const Tokens& t);
bool cmd_analyze(Session& s, const Tokens& t);
bool cmd_exit(Session& s, const Tokens& t);
bool cmd_hint(Session& s, const Tokens& t);
bool cmd_pause(Session& s, const Tokens& t);
bool cmd_resume(Session& s, const Tokens& t);
bool cmd_result(Session& s, const Tokens& t);

// uci.cpp: the switch to the UCI protocol, which reads its own words.
bool cmd_uci(Session& s, const Tokens& t);

// New, empty hash tables of megabytes in all (MEMORY, xboard's memory, UCI's
// Hash): an empty text, or why the tables stay as they were.
std::string set_hash_memory(Session& s, std::uint64_t megabytes);

// The searches run on threads threads, 1 to MAX_THREADS (THREADS, xboard's
// cores, and the hook for UCI's Threads): an empty text, or why the thread
// count stays as it was. Never while the engine searches.
std::string set_search_threads(Session& s, long long threads);

// Shared by the actions: one-line error reports, in the form interfaces know.
void report_error(Session& s, const std::string& reason, const Tokens& t);

// Tells the interface's user that the engine cannot play from the position
// it was sent; the interface shows it in an error box.
void tell_position_refused(Session& s);

// The first argument, or an error report (and nullptr) when it is missing.
const std::string* required_argument(Session& s, const Tokens& t);

// A depth argument of command: the number text reads as (text that is no
// number reads as 0), at most most. Below least it is refused with an error
// report "<command> needs a depth of at least <least>", and nothing comes back.
std::optional<int> depth_argument(Session& s, const std::string& text, int least, int most, const char* command,
                                  const Tokens& t);
