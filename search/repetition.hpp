#pragma once

#include <boost/unordered_map.hpp>
#include <cstdint>

#include "board/board.hpp"

// How often each position has occurred: in the game so far and on the path
// from the search's root to the node being searched. Keys whose count falls
// to 0 are removed.
class RepetitionTable {
public:
    void record_position(const Board& b) { ++counts[b.hash]; }

    void leave_position(const Board& b) {
        const auto it = counts.find(b.hash);
        assert(it != counts.end());
        if (--it->second == 0) counts.erase(it);
    }

    int count(const Board& b) const {
        const auto it = counts.find(b.hash);
        return it == counts.end() ? 0 : it->second;
    }

    // The third occurrence of a position is a draw.
    bool is_triple_rep(const Board& b) const { return count(b) >= 3; }

    std::size_t size() const { return counts.size(); }
    void clear() { counts.clear(); }

    bool operator==(const RepetitionTable& other) const { return counts == other.counts; }

private:
    boost::unordered_map<std::uint64_t, std::int32_t> counts;
};
