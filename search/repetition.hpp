#pragma once

#include <cassert>
#include <cstdint>
#include <vector>

#include "board/board.hpp"

// How often each position has occurred: in the game so far and on the path
// from the search's root to the node being searched. Keys whose count falls
// to 0 are removed. The search records and leaves a position at every node,
// so the table is an open-addressing array (linear probing, deletion by
// shifting back): no allocation per node, only when it grows, and it grows
// without limit as a game gets longer.
class RepetitionTable {
  public:
    RepetitionTable() : slots(INITIAL_CAPACITY) {}

    void record_position(const Board& b) {
        if (2 * (used + 1) > slots.size()) grow();
        Slot& slot = slots[find(b.hash)];
        if (slot.count == 0) {
            slot.key = b.hash;
            ++used;
        }
        ++slot.count;
    }

    void leave_position(const Board& b) {
        std::size_t i = find(b.hash);
        assert(slots[i].count > 0);
        if (--slots[i].count == 0) erase(i);
    }

    int count(const Board& b) const { return slots[find(b.hash)].count; }

    // The third occurrence of a position is a draw.
    bool is_triple_rep(const Board& b) const { return count(b) >= 3; }

    std::size_t size() const { return used; }

    void clear() {
        slots.assign(INITIAL_CAPACITY, Slot{});
        used = 0;
    }

    // The same keys with the same counts.
    bool operator==(const RepetitionTable& other) const {
        if (used != other.used) return false;
        for (const Slot& slot : slots)
            if (slot.count != 0 && other.slots[other.find(slot.key)].count != slot.count) return false;
        return true;
    }

  private:
    struct Slot {
        std::uint64_t key = 0;
        std::int32_t count = 0;
    };

    static constexpr std::size_t INITIAL_CAPACITY = 4096;

    std::size_t mask() const { return slots.size() - 1; }
    std::size_t home(std::uint64_t key) const { return std::size_t(key ^ (key >> 32)) & mask(); }

    // The slot holding key, or the empty slot where it would go.
    std::size_t find(std::uint64_t key) const {
        std::size_t i = home(key);
        while (slots[i].count != 0 && slots[i].key != key) i = (i + 1) & mask();
        return i;
    }

    // Empties slot i and moves later members of its run back, so that every
    // key stays reachable from its home slot.
    void erase(std::size_t i) {
        std::size_t j = i;
        for (;;) {
            j = (j + 1) & mask();
            if (slots[j].count == 0) break;
            const std::size_t k = home(slots[j].key);
            const bool stays = i <= j ? (i < k && k <= j) : (i < k || k <= j);
            if (stays) continue;
            slots[i] = slots[j];
            i = j;
        }
        slots[i] = Slot{};
        --used;
    }

    void grow() {
        std::vector<Slot> old(slots.size() * 2);
        old.swap(slots);
        for (const Slot& slot : old)
            if (slot.count != 0) slots[find(slot.key)] = slot;
    }

    std::vector<Slot> slots;
    std::size_t used = 0;
};
