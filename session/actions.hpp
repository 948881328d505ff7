#pragma once

#include <cstdint>
#include <string>

#include "board/board.hpp"
#include "util/util.hpp"

// The command actions, grouped by the file that holds them. Each takes the
// whole token list (command name first); only QUIT returns false.

// game_commands.cpp: the game and its settings.
bool cmd_black(const Tokens& t);
bool cmd_white(const Tokens& t);
bool cmd_disp(const Tokens& t);
bool cmd_dtc(const Tokens& t);
bool cmd_fen(const Tokens& t);
bool cmd_force(const Tokens& t);
bool cmd_go(const Tokens& t);
bool cmd_help(const Tokens& t);
bool cmd_level(const Tokens& t);
bool cmd_move(const Tokens& t);
bool cmd_moves(const Tokens& t);
bool cmd_new(const Tokens& t);
bool cmd_playother(const Tokens& t);
bool cmd_quit(const Tokens& t);
bool cmd_sd(const Tokens& t);
bool cmd_setboard(const Tokens& t);
bool cmd_st(const Tokens& t);
bool cmd_time(const Tokens& t);
bool cmd_undo(const Tokens& t);
bool cmd_remove(const Tokens& t);
// The debug command APPLY reads its move as MOVE does.
bool cmd_apply(const Tokens& t);

// debug_commands.cpp: checks of the board model.
bool cmd_attacks(const Tokens& t);
bool cmd_div(const Tokens& t);
bool cmd_hash(const Tokens& t);
bool cmd_perft(const Tokens& t);
bool cmd_testhashing(const Tokens& t);

// search_commands.cpp: what needs the search and the evaluation.
bool cmd_eval(const Tokens& t);
bool cmd_bench(const Tokens& t);
bool cmd_memory(const Tokens& t);
bool cmd_threads(const Tokens& t);
bool cmd_playself(const Tokens& t);

// tool_commands.cpp: the developer tools.
bool cmd_dumppawns(const Tokens& t);
bool cmd_dumppgn(const Tokens& t);
bool cmd_epd(const Tokens& t);
bool cmd_genmstats(const Tokens& t);
bool cmd_genpsq(const Tokens& t);
// DUMPPGN's trace of a PGN file: each game announced with the Event tag of
// the game before it, as the reader goes.
void dump_pgn(const std::string& path);

// xboard.cpp: the interface protocol.
bool cmd_xboard(const Tokens& t);
bool cmd_protover(const Tokens& t);
bool cmd_ping(const Tokens& t);
bool cmd_ignored(const Tokens& t);
bool cmd_hard(const Tokens& t);
bool cmd_easy(const Tokens& t);
bool cmd_move_now(const Tokens& t);
bool cmd_status(const Tokens& t);
bool cmd_analyze(const Tokens& t);
bool cmd_exit(const Tokens& t);
bool cmd_hint(const Tokens& t);
bool cmd_pause(const Tokens& t);
bool cmd_resume(const Tokens& t);
bool cmd_result(const Tokens& t);

// uci.cpp: the switch to the UCI protocol, which reads its own words.
bool cmd_uci(const Tokens& t);

// New, empty hash tables of megabytes in all (MEMORY, xboard's memory, UCI's
// Hash): an empty text, or why the tables stay as they were.
std::string set_hash_memory(std::uint64_t megabytes);

// The searches run on threads threads, 1 to MAX_THREADS (THREADS, xboard's
// cores, and the hook for UCI's Threads): an empty text, or why the thread
// count stays as it was. Never while the engine searches.
std::string set_search_threads(long long threads);

// Shared by the actions: one-line error reports, in the form interfaces know.
void report_error(const std::string& reason, const Tokens& t);

// Tells the interface's user that the engine cannot play from the position
// it was sent; the interface shows it in an error box.
void tell_position_refused();

// The first argument, or an error report (and nullptr) when it is missing.
const std::string* required_argument(const Tokens& t);
