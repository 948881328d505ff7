#pragma once

#include <cstdint>
#include <optional>

#include "board/board.hpp"
#include "search/search_limits.hpp"
#include "util/util.hpp"

// What a UCI "go" asks for. An empty clock, -1 (or 0 for the counts) means
// not given: a clock below zero is one that ran out.
struct UciGo {
    std::optional<std::int64_t> wtime, btime;  // milliseconds on each clock
    std::int64_t winc = 0, binc = 0;           // milliseconds added after each move
    int movestogo = 0;                         // moves to the next time control
    std::int64_t movetime = -1;                // milliseconds for this move
    int depth = 0;
    std::uint64_t nodes = 0;
    int mate = 0;           // moves: stop once a mate this fast is found
    bool infinite = false;  // think until stop
    bool ponder = false;    // think on the opponent's time until ponderhit or stop
    Tokens searchmoves;     // as written
};

// Reads the words after "go". Unknown words, and a parameter whose value is
// missing or not a number, are skipped.
UciGo read_uci_go(const Tokens& words);

// The search the go asks for in position root. The side to move's clock
// feeds the time control's allotment for an interface's clock, a move
// costing overhead_ms besides (a clock at or below zero: move at once);
// movetime caps it. Without a
// time limit, or when pondering or infinite, the search has no deadline:
// time_ms is then what a ponder search gets once its move is played (-1
// when go gave no time). searchmoves that are not legal in root are left
// out.
struct UciSearch {
    SearchLimits limits;
    std::int64_t time_ms = -1;
};
UciSearch uci_search(const UciGo& go, const Board& root, std::int64_t overhead_ms);
