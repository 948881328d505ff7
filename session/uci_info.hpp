#pragma once

#include <string>

#include "board/board.hpp"
#include "search/search_report.hpp"

// A move as UCI writes it: e2e4, e1g1 to castle, e7e8q with a lower-case
// promotion letter; 0000 for no move.
std::string uci_move(Move m);

// "cp 35", or "mate 3" for a mate in three moves, "mate -2" for being mated
// in two.
std::string uci_score(int score);

// The info line of a finished iteration, with the search's totals so far.
std::string uci_info_line(const IterationReport& report);

// The lines that end a search of root: an info line with its totals when it
// searched on after its last iteration's line (last, which also gives the
// figures the result does not carry), then "bestmove", with the reply it
// expects when that is legal.
std::string uci_result_lines(const Board& root, const SearchResult& result, const IterationReport& last);
