#include "session/commands.hpp"

#include <cassert>
#include <cstdio>
#include <iomanip>
#include <sstream>

#include "session/actions.hpp"

// User commands in alphabetical order, then the debug commands, the two
// generators, the xboard protocol's commands and the switch to UCI. Row i
// has code i.
const CommandEntry CommandTable[COMMAND_COUNT] = {
    {0, USER_COMMAND, "BLACK", "", "Set user to play black.", cmd_black},
    {1, USER_COMMAND, "DISP", "", "Print this position.", cmd_disp},
    {2, USER_COMMAND, "DTC", "", "Print time control settings.", cmd_dtc},
    {3, USER_COMMAND, "EVAL", "", "Print the static evaluation for this position.", cmd_eval},
    {4, USER_COMMAND, "FEN", "", "Print a FEN string for this position.", cmd_fen},
    {5, USER_COMMAND, "FORCE", "", "Freeze the engine.", cmd_force},
    {6, USER_COMMAND, "GO", "", "Set the engine running.", cmd_go},
    {7, USER_COMMAND, "HELP", "", "Print a help message.", cmd_help},
    {8, USER_COMMAND, "LEVEL", "<moves time increment>", "Set time controls", cmd_level},
    {9, USER_COMMAND, "MOVE", "<move>", "Make a move.", cmd_move},
    {10, USER_COMMAND, "MOVES", "", "Print a list of all legal moves.", cmd_moves},
    {11, USER_COMMAND, "NEW", "", "Start a new game.", cmd_new},
    {12, USER_COMMAND, "PLAYOTHER", "", "Swap the sides played by the engine and the user.", cmd_playother},
    {13, USER_COMMAND, "PLAYSELF", "", "Display play a computer vs. computer games.", cmd_playself},
    {14, USER_COMMAND, "QUIT", "", "Quit Tarvold.", cmd_quit},
    {15, USER_COMMAND, "SD", "", "Set a fixed search depth limit.", cmd_sd},
    {16, USER_COMMAND, "SETBOARD", "<fen>", "Set the board from a FEN string.", cmd_setboard},
    {17, USER_COMMAND, "ST", "<time>", "Set a fixed time per move", cmd_st},
    {18, USER_COMMAND, "TIME", "<centiseconds>", "Set time remaining on the clock.", cmd_time},
    {19, USER_COMMAND, "WHITE", "", "Set user to play white.", cmd_white},
    {20, DEBUG_COMMAND, "APPLY", "", "Apply a move.", cmd_apply},
    {21, DEBUG_COMMAND, "ATTACKS", "", "Display a map of attacked squares.", cmd_attacks},
    {22, DEBUG_COMMAND, "BENCH", "<depth>", "Analyze this position to a fixed depth.", cmd_bench},
    {23, DEBUG_COMMAND, "DIV", "<depth>", "Compute div to a fixed depth", cmd_div},
    {24, DEBUG_COMMAND, "DUMPPAWNS", "", "Dump a vector of pawns.", cmd_dumppawns},
    {25, DEBUG_COMMAND, "DUMPPGN", "", "Read and dump a PGN file.", cmd_dumppgn},
    {26, DEBUG_COMMAND, "EPD", "<epd>", "Evaluate an EPD string.", cmd_epd},
    {27, DEBUG_COMMAND, "HASH", "", "Print the current position hash.", cmd_hash},
    {28, DEBUG_COMMAND, "PERFT", "<depth>", "Compute perft to a fixed depth.", cmd_perft},
    {29, DEBUG_COMMAND, "TESTHASHING", "", "Run a test on hash code generation.", cmd_testhashing},
    {30, GENERATOR_COMMAND, "GENMSTATS", "", "Generate statistics about material balance.", cmd_genmstats},
    {31, GENERATOR_COMMAND, "GENPSQ", "", "Generate piece square tables from a .pgn file.", cmd_genpsq},
    {32, XBOARD_COMMAND, "ACCEPTED", "", "", cmd_ignored},
    {33, XBOARD_COMMAND, "ANALYZE", "", "", cmd_ignored},
    {34, XBOARD_COMMAND, "BK", "", "", cmd_ignored},
    {35, XBOARD_COMMAND, "COMPUTER", "", "", cmd_ignored},
    {36, XBOARD_COMMAND, "DRAW", "", "", cmd_ignored},
    {37, XBOARD_COMMAND, "EASY", "", "", cmd_ignored},
    {38, XBOARD_COMMAND, "EDIT", "", "", cmd_ignored},
    {39, XBOARD_COMMAND, "HARD", "", "", cmd_ignored},
    {40, XBOARD_COMMAND, "HINT", "", "", cmd_ignored},
    {41, XBOARD_COMMAND, "ICS", "", "", cmd_ignored},
    {42, XBOARD_COMMAND, "NAME", "", "", cmd_ignored},
    {43, XBOARD_COMMAND, "NOPOST", "", "", cmd_ignored},
    {44, XBOARD_COMMAND, "OTIM", "", "Command ignored.", cmd_ignored},
    {45, XBOARD_COMMAND, "PAUSE", "", "", cmd_ignored},
    {46, XBOARD_COMMAND, "PING", "", "", cmd_ping},
    {47, XBOARD_COMMAND, "POST", "", "", cmd_ignored},
    {48, XBOARD_COMMAND, "PROTOVER", "", "", cmd_protover},
    {49, XBOARD_COMMAND, "QMARK", "", "", cmd_ignored},
    {50, XBOARD_COMMAND, "RANDOM", "", "", cmd_ignored},
    {51, XBOARD_COMMAND, "RATING", "", "", cmd_ignored},
    {52, XBOARD_COMMAND, "REJECTED", "", "", cmd_ignored},
    {53, XBOARD_COMMAND, "REMOVE", "", "", cmd_ignored},
    {54, XBOARD_COMMAND, "RESULT", "", "", cmd_ignored},
    {55, XBOARD_COMMAND, "RESUME", "", "", cmd_ignored},
    {56, XBOARD_COMMAND, "USERMOVE", "<move>", "Make a move.", cmd_move},
    {57, XBOARD_COMMAND, "VARIANT", "", "", cmd_ignored},
    {58, XBOARD_COMMAND, "XBOARD", "", "Put Tarvold in Xboard mode.", cmd_xboard},
    {59, UCI_COMMAND, "UCI", "", "Put Tarvold in UCI mode.", cmd_uci},
};

bool dispatch_command(std::string_view line) {
    const Tokens tokens = tokenize(line);
    if (tokens.empty()) return true;
    const std::string name = to_upper(tokens[0]);
    for (int i = 0; i < COMMAND_COUNT; ++i) {
        assert(CommandTable[i].code == i);
        if (name == CommandTable[i].name) return CommandTable[i].action(tokens);
    }
    std::printf("Unrecognized command: %s\n", tokens[0].c_str());
    return true;
}

std::string help_text() {
    std::ostringstream text;
    text << std::left << std::setfill('.');
    for (const CommandEntry& entry : CommandTable) {
        if (entry.category != USER_COMMAND) continue;
        text << std::setw(15) << entry.name << std::setw(10) << entry.help << '\n';
    }
    return text.str();
}
