#pragma once

#include "search/search.hpp"
#include "util/util.hpp"

// EPD: runs one test line, given as the command's tokens (the command name
// first): the four position fields, then operations. "D<digit> <count>"
// compares perft to that depth with the count; "bm <move>" searches for one
// second and compares the engine's choice with the move; any other operation
// ends the line. Malformed lines throw TextError. A bm search sets the
// searcher's fixed time and post flag and leaves engine_running cleared.
void run_epd(const Tokens& tokens, Searcher& searcher, bool& engine_running);
