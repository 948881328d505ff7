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

// The info line of a finished iteration's line, or of a bound an aspiration
// window found, with the search's totals so far; numbered, it says which
// line it is ("multipv 2"), as it does whenever the search reports several.
std::string uci_info_line(const IterationReport& report, bool numbered);

// A line of progress: the root move begun ("currmove", "currmovenumber") or
// the nodes so far with their speed, the table's use and the time.
std::string uci_progress_line(const ProgressReport& progress);

// The lines that end a search of root: an info line with its totals when it
// searched on after its last iteration's line (last, which also gives the
// figures the result does not carry), then "bestmove", with the reply it
// expects when that is legal. Numbered, the info line is that of line 1.
std::string uci_result_lines(const Board& root, const SearchResult& result, const IterationReport& last, bool numbered);
