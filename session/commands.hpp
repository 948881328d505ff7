#pragma once

#include <string_view>

#include "util/util.hpp"

struct Session;

enum CommandCategory {
    USER_COMMAND = 0,
    DEBUG_COMMAND = 1,
    GENERATOR_COMMAND = 2,
    XBOARD_COMMAND = 3,
    UCI_COMMAND = 4
};

// What a command does when it arrives while the engine searches.
enum DuringSearch {
    STOPS_SEARCH = 0,  // the search ends without playing its move; then the command runs
    RUNS_AT_ONCE = 1,  // runs beside the search, which goes on
    // A setting: the search stops and the command runs; a search of the same
    // move that follows counts the time already spent on it. Named alone, a
    // setting only shows itself (or reports its missing value): it runs at
    // once.
    RESTARTS_SEARCH = 2,
};

// A command's action gets the session it runs in and the whole token list,
// its own name first, and returns false only to end the session.
using CommandAction = bool (*)(Session& s, const Tokens& tokens);

struct CommandEntry {
    int code;
    CommandCategory category;
    const char* name;
    const char* args;
    const char* help;
    CommandAction action;
    DuringSearch during_search;
};

inline constexpr int COMMAND_COUNT = 68;
extern const CommandEntry CommandTable[COMMAND_COUNT];

// The row of a command name (whole name, any case), or nullptr.
const CommandEntry* find_command(std::string_view name);

// What line does when it arrives while the engine searches. A word that
// names no command is answered and changes nothing, as does an empty line.
DuringSearch during_search(const Session& s, std::string_view line);

// Tokenizes a line, finds its first token in the table (whole name, any
// case) and runs the command; at the console a line of one word that no
// command has but is a legal move (e2e4, Nf3) plays it as MOVE does. False
// means QUIT.
bool dispatch_command(Session& s, std::string_view line);

// The help lines of the user commands, in alphabetical order.
std::string help_text();
