#pragma once

#include <string_view>

#include "board/board.hpp"
#include "search/search_report.hpp"

// The UCI face of the session. The line "uci" switches the session to it for
// the rest of the run (the command table's UCI row); from then on every line
// is read here, in the protocol's own words.

// Runs one line of the protocol; false means quit. A line may start with
// words the engine does not know: they are skipped up to the first command
// it knows, and a line without one does nothing.
bool dispatch_uci_command(std::string_view line);

// The handshake: the engine's name and author, its options, "uciok".
void enter_uci_mode();

// What the session's search control hands the UCI face of a search it
// started: a finished iteration, and the end of the search of root.
void uci_iteration_done(const IterationReport& report);
void uci_search_done(const Board& root, const SearchResult& result);
