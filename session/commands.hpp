#pragma once

#include <string_view>

#include "util/util.hpp"

enum CommandCategory {
    USER_COMMAND = 0,
    DEBUG_COMMAND = 1,
    GENERATOR_COMMAND = 2,
    XBOARD_COMMAND = 3,
    UCI_COMMAND = 4
};

// A command's action gets the whole token list, its own name first, and
// returns false only to end the session.
using CommandAction = bool (*)(const Tokens& tokens);

struct CommandEntry {
    int code;
    CommandCategory category;
    const char* name;
    const char* args;
    const char* help;
    CommandAction action;
};

inline constexpr int COMMAND_COUNT = 60;
extern const CommandEntry CommandTable[COMMAND_COUNT];

// Tokenizes a line, finds its first token in the table (whole name, any
// case) and runs the command. False means QUIT.
bool dispatch_command(std::string_view line);

// The help lines of the user commands.
std::string help_text();
