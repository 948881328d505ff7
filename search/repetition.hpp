#pragma once

#include <cassert>
#include <cstdint>
#include <vector>

#include "board/board.hpp"

// The fifty-move rule counts plies: a game is drawn after a hundred of them
// without a capture or a pawn move.
inline constexpr int FIFTY_MOVE_PLIES = 100;

// How often each position has occurred: in the game so far and on the path
// from the search's root to the node being searched. Keys whose count falls
// to 0 are removed, and the table grows without limit as a game gets longer.
//
// The search records and leaves a position at every node, so the counts live
// in an open-addressing table of the instance's own: linear probing on the
// key's low bits, and a removal that shifts the following entries back, so
// there are no tombstones and no allocation per node. The table doubles when
// it is half full; it starts large enough for long games and deep paths, so
// in practice it only grows, if ever, with the game record.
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
        const std::size_t i = find(b.hash);
        assert(slots[i].count > 0);
        if (--slots[i].count == 0) remove(i);
    }

    int count(const Board& b) const { return count_of(b.hash); }

    // The third occurrence of a position is a draw.
    bool is_triple_rep(const Board& b) const { return count(b) >= 3; }

    // The draws of the rules alone: the fifty-move rule and the third
    // occurrence. The game's end and the search score them alike.
    bool is_rule_draw(const Board& b) const { return b.half_move_clock >= FIFTY_MOVE_PLIES || is_triple_rep(b); }

    std::size_t size() const { return used; }

    void clear() {
        slots.assign(INITIAL_CAPACITY, Slot{});
        used = 0;
    }

    // The same keys with the same counts.
    bool operator==(const RepetitionTable& other) const {
        if (used != other.used) return false;
        for (const Slot& slot : slots)
            if (slot.count != 0 && other.count_of(slot.key) != slot.count) return false;
        return true;
    }

  private:
    static constexpr std::size_t INITIAL_CAPACITY = 4096;

    // A slot is free when its count is 0; any key, 0 included, may be stored.
    struct Slot {
        std::uint64_t key = 0;
        std::int32_t count = 0;
    };

    std::size_t mask() const { return slots.size() - 1; }
    std::size_t home(std::uint64_t key) const { return std::size_t(key) & mask(); }

    // The slot holding key, or the free slot where it would go.
    std::size_t find(std::uint64_t key) const {
        std::size_t i = home(key);
        while (slots[i].count != 0 && slots[i].key != key) i = (i + 1) & mask();
        return i;
    }

    int count_of(std::uint64_t key) const { return slots[find(key)].count; }

    // Frees slot i and moves back every later entry of its run whose home
    // lies at or before the hole, so that each stays reachable from home.
    void remove(std::size_t i) {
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
