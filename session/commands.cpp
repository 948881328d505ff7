/*
 * Turns a line of input into a call of the action that carries it out. One table row holds a
 * command's name, help text, action and behaviour during a search, and find_command picks the row
 * by the line's first word. dispatch_command runs that row's action; during_search only reports
 * what the line means for a running search. Both fall back to a move typed alone, and that test
 * must stay the same in the two, or a move could be played without the search being stopped for
 * it.
 */
#include "session/commands.hpp"

#include <algorithm>
#include <cassert>
#include <iomanip>
#include <sstream>
#include <vector>

#include "session/actions.hpp"
#include "session/session.hpp"

// User commands in alphabetical order, then the debug commands, the two
// generators and the xboard protocol's commands; rows added since (the
// take-back, the switch to UCI, the hash memory, the settings) follow at the
// end. Row i has code i. The last column says what a command does while the
// engine searches: those that change nothing in the game or the settings
// (they read, talk to the search, or are notices the engine ignores) run at
// once; a setting stops the search and lets the next one count the time
// already spent; every other one stops the search first.
const CommandEntry CommandTable[COMMAND_COUNT] = {
    {0, USER_COMMAND, "BLACK", "", "Set user to play black.", cmd_black, STOPS_SEARCH},
    {1, USER_COMMAND, "DISP", "", "Print this position.", cmd_disp, RUNS_AT_ONCE},
    {2, USER_COMMAND, "DTC", "", "Print time control settings.", cmd_dtc, RUNS_AT_ONCE},
    {3, USER_COMMAND, "EVAL", "", "Print the static evaluation for this position.", cmd_eval, RUNS_AT_ONCE},
    {4, USER_COMMAND, "FEN", "", "Print a FEN string for this position.", cmd_fen, RUNS_AT_ONCE},
    {5, USER_COMMAND, "FORCE", "", "Freeze the engine.", cmd_force, STOPS_SEARCH},
    {6, USER_COMMAND, "GO", "", "Set the engine running.", cmd_go, STOPS_SEARCH},
    {7, USER_COMMAND, "HELP", "", "Print a help message.", cmd_help, RUNS_AT_ONCE},
    {8, USER_COMMAND, "LEVEL", "<moves time increment>", "Set time controls", cmd_level, RESTARTS_SEARCH},
    {9, USER_COMMAND, "MOVE", "<move>", "Make a move.", cmd_move, STOPS_SEARCH},
    {10, USER_COMMAND, "MOVES", "", "Print a list of all legal moves.", cmd_moves, RUNS_AT_ONCE},
    {11, USER_COMMAND, "NEW", "", "Start a new game.", cmd_new, STOPS_SEARCH},
    {12, USER_COMMAND, "PLAYOTHER", "", "Swap the sides played by the engine and the user.", cmd_playother,
     STOPS_SEARCH},
    {13, USER_COMMAND, "PLAYSELF", "", "Display play a computer vs. computer games.", cmd_playself, STOPS_SEARCH},
    {14, USER_COMMAND, "QUIT", "", "Quit Tarvold.", cmd_quit, STOPS_SEARCH},
    {15, USER_COMMAND, "SD", "", "Set a fixed search depth limit.", cmd_sd, RESTARTS_SEARCH},
    {16, USER_COMMAND, "SETBOARD", "<fen>", "Set the board from a FEN string.", cmd_setboard, STOPS_SEARCH},
    {17, USER_COMMAND, "ST", "<time>", "Set a fixed time per move", cmd_st, RESTARTS_SEARCH},
    {18, USER_COMMAND, "TIME", "<centiseconds>", "Set time remaining on the clock.", cmd_time, RUNS_AT_ONCE},
    {19, USER_COMMAND, "WHITE", "", "Set user to play white.", cmd_white, STOPS_SEARCH},
    {20, DEBUG_COMMAND, "APPLY", "", "Apply a move.", cmd_apply, STOPS_SEARCH},
    {21, DEBUG_COMMAND, "ATTACKS", "", "Display a map of attacked squares.", cmd_attacks, RUNS_AT_ONCE},
    {22, DEBUG_COMMAND, "BENCH", "<depth>", "Analyze this position to a fixed depth.", cmd_bench, STOPS_SEARCH},
    {23, DEBUG_COMMAND, "DIV", "<depth>", "Compute div to a fixed depth", cmd_div, STOPS_SEARCH},
    {24, DEBUG_COMMAND, "DUMPPAWNS", "", "Dump a vector of pawns.", cmd_dumppawns, STOPS_SEARCH},
    {25, DEBUG_COMMAND, "DUMPPGN", "", "Read and dump a PGN file.", cmd_dumppgn, STOPS_SEARCH},
    {26, DEBUG_COMMAND, "EPD", "<epd>", "Evaluate an EPD string.", cmd_epd, STOPS_SEARCH},
    {27, DEBUG_COMMAND, "HASH", "", "Print the current position hash.", cmd_hash, RUNS_AT_ONCE},
    {28, DEBUG_COMMAND, "PERFT", "<depth>", "Compute perft to a fixed depth.", cmd_perft, STOPS_SEARCH},
    {29, DEBUG_COMMAND, "TESTHASHING", "", "Run a test on hash code generation.", cmd_testhashing, STOPS_SEARCH},
    {30, GENERATOR_COMMAND, "GENMSTATS", "", "Generate statistics about material balance.", cmd_genmstats,
     STOPS_SEARCH},
    {31, GENERATOR_COMMAND, "GENPSQ", "", "Generate piece square tables from a .pgn file.", cmd_genpsq, STOPS_SEARCH},
    {32, XBOARD_COMMAND, "ACCEPTED", "", "", cmd_ignored, RUNS_AT_ONCE},
    {33, XBOARD_COMMAND, "ANALYZE", "", "", cmd_analyze, STOPS_SEARCH},
    {34, XBOARD_COMMAND, "BK", "", "", cmd_ignored, RUNS_AT_ONCE},
    {35, XBOARD_COMMAND, "COMPUTER", "", "", cmd_ignored, RUNS_AT_ONCE},
    {36, XBOARD_COMMAND, "DRAW", "", "", cmd_ignored, RUNS_AT_ONCE},
    {37, XBOARD_COMMAND, "EASY", "", "", cmd_easy, RUNS_AT_ONCE},
    {38, XBOARD_COMMAND, "EDIT", "", "", cmd_ignored, STOPS_SEARCH},
    {39, XBOARD_COMMAND, "HARD", "", "", cmd_hard, RUNS_AT_ONCE},
    {40, XBOARD_COMMAND, "HINT", "", "", cmd_hint, RUNS_AT_ONCE},
    {41, XBOARD_COMMAND, "ICS", "", "", cmd_ignored, RUNS_AT_ONCE},
    {42, XBOARD_COMMAND, "NAME", "", "", cmd_ignored, RUNS_AT_ONCE},
    {43, XBOARD_COMMAND, "NOPOST", "", "", cmd_ignored, RUNS_AT_ONCE},
    {44, XBOARD_COMMAND, "OTIM", "", "Command ignored.", cmd_ignored, RUNS_AT_ONCE},
    {45, XBOARD_COMMAND, "PAUSE", "", "", cmd_pause, RUNS_AT_ONCE},
    {46, XBOARD_COMMAND, "PING", "", "", cmd_ping, RUNS_AT_ONCE},
    {47, XBOARD_COMMAND, "POST", "", "", cmd_ignored, RUNS_AT_ONCE},
    {48, XBOARD_COMMAND, "PROTOVER", "", "", cmd_protover, RUNS_AT_ONCE},
    {49, XBOARD_COMMAND, "QMARK", "", "", cmd_move_now, RUNS_AT_ONCE},
    {50, XBOARD_COMMAND, "RANDOM", "", "", cmd_ignored, RUNS_AT_ONCE},
    {51, XBOARD_COMMAND, "RATING", "", "", cmd_ignored, RUNS_AT_ONCE},
    {52, XBOARD_COMMAND, "REJECTED", "", "", cmd_ignored, RUNS_AT_ONCE},
    {53, USER_COMMAND, "REMOVE", "", "Take back the last two moves.", cmd_remove, STOPS_SEARCH},
    {54, XBOARD_COMMAND, "RESULT", "", "", cmd_result, STOPS_SEARCH},
    {55, XBOARD_COMMAND, "RESUME", "", "", cmd_resume, RUNS_AT_ONCE},
    {56, XBOARD_COMMAND, "USERMOVE", "<move>", "Make a move.", cmd_move, STOPS_SEARCH},
    {57, XBOARD_COMMAND, "VARIANT", "", "", cmd_ignored, RUNS_AT_ONCE},
    {58, XBOARD_COMMAND, "XBOARD", "", "Put Tarvold in Xboard mode.", cmd_xboard, STOPS_SEARCH},
    {59, XBOARD_COMMAND, "?", "", "", cmd_move_now, RUNS_AT_ONCE},
    {60, XBOARD_COMMAND, ".", "", "", cmd_status, RUNS_AT_ONCE},
    {61, XBOARD_COMMAND, "EXIT", "", "", cmd_exit, STOPS_SEARCH},
    {62, USER_COMMAND, "UNDO", "", "Take back the last move.", cmd_undo, STOPS_SEARCH},
    {63, UCI_COMMAND, "UCI", "", "Put Tarvold in UCI mode.", cmd_uci, STOPS_SEARCH},
    {64, USER_COMMAND, "MEMORY", "<megabytes>", "Set or show the memory of the hash tables.", cmd_memory,
     RESTARTS_SEARCH},
    {65, USER_COMMAND, "THREADS", "<threads>", "Set or show the number of search threads.", cmd_threads,
     RESTARTS_SEARCH},
    {66, XBOARD_COMMAND, "CORES", "", "", cmd_threads, RESTARTS_SEARCH},
    {67, USER_COMMAND, "OPTION", "<name>=<value>", "Set or list the engine's settings.", cmd_option, RESTARTS_SEARCH},
};

// Compares the whole word in upper case, so "go" gives row 6 while "g" gives nothing:
// abbreviations are not tried. The scan runs in table order and the first match wins, so a name
// repeated in a later row would never be reached. The pointer leads into the table itself and
// needs no freeing; nullptr means that no command has this name.
const CommandEntry* find_command(std::string_view name) {
    const std::string upper = to_upper(name);
    for (int i = 0; i < COMMAND_COUNT; ++i) {
        // Checked for the rows passed on the way to a match, in builds with assertions. A row
        // inserted in the middle without renumbering those after it fails here at the first lookup
        // that gets that far.
        assert(CommandTable[i].code == i);
        if (upper == CommandTable[i].name) return &CommandTable[i];
    }
    return nullptr;
}

// Classifies a line without running it. A move counts only when it is the sole word: a legal
// "e2e4" stops the search, while "e2e4 now" runs at once, because dispatch_command will merely
// report it as unrecognized.
DuringSearch during_search(const Session& s, std::string_view line) {
    const Tokens tokens = tokenize(line);
    if (tokens.empty()) return RUNS_AT_ONCE;
    const CommandEntry* entry = find_command(tokens[0]);
    // A word no command has runs at once, unless it is a move typed alone.
    if (!entry) return tokens.size() == 1 && is_console_move(s, tokens[0]) ? STOPS_SEARCH : RUNS_AT_ONCE;
    // The count includes the command's name, so fewer than two tokens means no value was given and
    // there is nothing to set. "MEMORY" alone thus leaves the search running, while "MEMORY 64"
    // restarts it.
    if (entry->during_search == RESTARTS_SEARCH && tokens.size() < 2) return RUNS_AT_ONCE;
    return entry->during_search;
}

// A command's name wins over a move: a move is only a word no command has.
bool dispatch_command(Session& s, std::string_view line) {
    const Tokens tokens = tokenize(line);
    // A blank line is no error; true is the answer of every action but QUIT's, here and for an
    // unrecognized word below.
    if (tokens.empty()) return true;
    if (const CommandEntry* entry = find_command(tokens[0])) return entry->action(s, tokens);
    // Actions expect the command's name as the first token, so a bare "e4" is passed on as if
    // "MOVE e4" had been typed. The word goes on as tokenized, not in find_command's upper case,
    // since SAN tells a bishop's "Bxc3" from a pawn's "bxc3" by case alone.
    if (tokens.size() == 1 && is_console_move(s, tokens[0])) return cmd_move(s, {"MOVE", tokens[0]});
    s.sink.out("Unrecognized command: " + tokens[0] + "\n");
    return true;
}

std::string help_text() {
    // Pointers are sorted rather than rows, because each row's place in the table must remain
    // equal to its code.
    std::vector<const CommandEntry*> listed;
    for (const CommandEntry& entry : CommandTable)
        if (entry.category == USER_COMMAND) listed.push_back(&entry);
    // One side is made a string_view so that the characters are compared; two plain char pointers
    // would be ordered by address.
    std::sort(listed.begin(), listed.end(),
              [](const CommandEntry* a, const CommandEntry* b) { return std::string_view(a->name) < b->name; });
    std::ostringstream text;
    // Alignment and fill last for the whole stream, but a width holds for one item only and is
    // therefore set again before each. It is a minimum: "BLACK" gets ten dots to reach 15 columns,
    // while a help text longer than 10 is printed whole.
    text << std::left << std::setfill('.');
    for (const CommandEntry* entry : listed)
        text << std::setw(15) << entry->name << std::setw(10) << entry->help << '\n';
    return text.str();
}
