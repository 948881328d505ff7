#pragma once

#include "search/strength.hpp"

// The most lines a search reports side by side.
inline constexpr int MAX_MULTIPV = 256;

// What the faces set that the workers read during a search. The engine hands
// every worker, helpers included, a copy with each search, so that a field
// added here reaches all of them. The thread count and the table memory are
// set through the engine's own calls, as they change what it owns.
struct SearchSettings {
    // The best root moves the main worker reports, each with its own line
    // (1 to MAX_MULTIPV); the helpers search for the best move alone.
    int multipv = 1;
    // The selective search (selective_search.hpp) instead of the default one.
    bool selective = false;
    // The reported lines go on from the table past where the search's own
    // line ends, up to the depth searched: the faces ask for it (UCI always,
    // the others with the selective search).
    bool whole_lines = false;
    // A strength below full: every search is cut to its plan's depth and
    // nodes, and its move chosen among the root moves near the best.
    StrengthLimit strength;

    bool operator==(const SearchSettings&) const = default;
};
