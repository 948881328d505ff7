#pragma once

#include <boost/pool/pool_alloc.hpp>
#include <boost/unordered_map.hpp>
#include <cassert>
#include <cstdint>
#include <functional>

#include "board/board.hpp"

// The fifty-move rule counts plies: a game is drawn after a hundred of them
// without a capture or a pawn move.
inline constexpr int FIFTY_MOVE_PLIES = 100;

// How often each position has occurred: in the game so far and on the path
// from the search's root to the node being searched. Keys whose count falls
// to 0 are removed, and the table grows without limit as a game gets longer.
//
// The search records and leaves a position at every node, so the map's nodes
// come from a pool that keeps the freed ones: after the first few searches a
// node costs a free-list pop, not a trip to the heap.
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

    // The draws of the rules alone: the fifty-move rule and the third
    // occurrence. The game's end and the search score them alike.
    bool is_rule_draw(const Board& b) const { return b.half_move_clock >= FIFTY_MOVE_PLIES || is_triple_rep(b); }

    std::size_t size() const { return counts.size(); }
    void clear() { counts.clear(); }

    // The same keys with the same counts.
    bool operator==(const RepetitionTable& other) const { return counts == other.counts; }

  private:
    using Entry = std::pair<const std::uint64_t, std::int32_t>;
    using NodePool =
        boost::fast_pool_allocator<Entry, boost::default_user_allocator_new_delete, boost::details::pool::null_mutex>;

    boost::unordered_map<std::uint64_t, std::int32_t, boost::hash<std::uint64_t>, std::equal_to<std::uint64_t>,
                         NodePool>
        counts;
};
