#pragma once

#include "search/strength.hpp"

// What the faces set that the workers read during a search. The engine hands
// every worker, helpers included, a copy with each search, so that a field
// added here reaches all of them. The thread count and the table memory are
// set through the engine's own calls, as they change what it owns.
struct SearchSettings {
    // A strength below full: every search is cut to its plan's depth and
    // nodes, and its move chosen among the root moves near the best.
    StrengthLimit strength;

    bool operator==(const SearchSettings&) const = default;
};
