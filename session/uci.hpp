#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "board/board.hpp"
#include "search/search_report.hpp"

// The UCI face of the session. The line "uci" switches the session to it for
// the rest of the run (the command table's UCI row); from then on every line
// is read here, in the protocol's own words.

struct Session;

// The search a go started, as far as the interface's side of it goes. The
// session's thread alone touches it: reports reach it through the inbox.
struct UciSearchState {
    // go infinite and go ponder: the move waits for stop (or ponderhit),
    // even when the search is over before.
    bool holding = false;
    std::optional<SearchResult> held;
    Board root;
    bool pondering = false;
    // What the move may take from go on, once ponderhit comes; -1 for no
    // limit.
    std::int64_t time_allowed = -1;
    int mate = 0;          // stop at a mate this fast (moves)
    IterationReport last;  // the latest iteration shown
};

// Runs one line of the protocol; false means quit. A line may start with
// words the engine does not know: they are skipped up to the first command
// it knows, and a line without one does nothing.
bool dispatch_uci_command(Session& s, std::string_view line);

// The handshake: the engine's name and author, its options, "uciok".
void enter_uci_mode(Session& s);

// What the session's search control hands the UCI face of a search it
// started: a finished iteration, and the end of the search of root.
void uci_iteration_done(Session& s, const IterationReport& report);
// An aspiration window's bound, with the line known then, and the progress
// of the search between its iterations.
void uci_bound_line(Session& s, const IterationReport& report);
void uci_progress(Session& s, const ProgressReport& progress);
void uci_search_done(Session& s, const Board& root, const SearchResult& result);
