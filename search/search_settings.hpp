#pragma once

// What the faces set that the workers read during a search. The engine hands
// every worker, helpers included, a copy with each search, so that a field
// added here reaches all of them. The thread count and the table memory are
// set through the engine's own calls, as they change what it owns.
struct SearchSettings {
    // The selective search (selective_search.hpp) instead of the default one.
    bool selective = false;

    bool operator==(const SearchSettings&) const = default;
};
