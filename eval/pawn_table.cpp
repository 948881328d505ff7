/*
 * A direct-mapped cache: the key's low bits pick the slot, and the full key kept there tells a hit
 * from another key sharing it.
 */
#include "eval/pawn_table.hpp"

#include <bit>
#include <cassert>

PawnTable::PawnTable(std::size_t slots_per_colour)
    : slots(slots_per_colour), entries(make_table<SlotPair>(slots_per_colour)) {
    assert(std::has_single_bit(slots_per_colour));
}

bool PawnTable::probe(Color c, std::uint64_t key, int& score) {
    const PawnEntry& slot = slot_of(c, key);
    // An unused slot also has key 0; stored keeps key 0 from matching it.
    if (slot.stored && slot.key == key) {
        ++counters.hits;
        score = slot.score;
        return true;
    }
    ++counters.misses;
    return false;
}

void PawnTable::store(Color c, std::uint64_t key, int score) {
    PawnEntry& slot = slot_of(c, key);
    ++counters.stores;
    if (slot.key != 0 && slot.key != key) ++counters.overwrites;
    slot = PawnEntry{key, std::int16_t(score), true};
}
