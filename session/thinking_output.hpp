#pragma once

#include <string>

#include "board/board.hpp"
#include "search/search_report.hpp"

// Thinking lines come in two layouts: the console's and the interface's.
inline constexpr int CONSOLE_OUTPUT = 0;
inline constexpr int XBOARD_OUTPUT = 2;

// The text a search shows while it thinks, each piece ending in a line end.

// Before the first iteration: the side to move, move number and fifty-move
// count of the root, then the column titles of the layout.
std::string thinking_header(const Board& root, int output_mode);

// One accepted iteration: depth, score (the console's mate score counts the
// plies to mate, the interface's is 100000 + N for a mate in N moves, or
// -100000 - N), time, nodes and the principal variation in SAN from the
// root.
std::string thinking_line(const Board& root, const IterationReport& report, int output_mode);

// After the search: the cut-off and quiescence histograms, table and pawn
// cache rates, pruning counters and the speed.
std::string statistics_block(const SearchStatistics& statistics);
