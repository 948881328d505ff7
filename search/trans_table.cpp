#include "search/trans_table.hpp"

#include <algorithm>

TransTable::TransTable() : entries(make_table<TransEntry>(SIZE)) {}

TransTable::Probe TransTable::probe(std::uint64_t key) {
    TransEntry& slot = slot_of(key);
    const bool hit = slot.key == key && slot.bound != NO_ENTRY;
    if (hit)
        ++hits;
    else
        ++misses;
    return {&slot, hit};
}

void TransTable::store(std::uint64_t key, Move move, std::int16_t score, int depth, Bound bound) {
    TransEntry& slot = slot_of(key);
    if (move == NULL_MOVE && slot.key != 0) return;
    ++stores;
    written = true;
    if (slot.key != 0 && slot.key != key) ++overwrites;
    slot = TransEntry{key, move, score, std::int8_t(std::clamp(depth, -128, 127)), bound};
}

int TransTable::permille_used() const {
    constexpr int SAMPLE = 1000;
    static_assert(SIZE >= SAMPLE);
    return int(
        std::count_if(entries.get(), entries.get() + SAMPLE, [](const TransEntry& e) { return e.bound != NO_ENTRY; }));
}

void TransTable::clear() {
    if (written) std::fill(entries.get(), entries.get() + SIZE, TransEntry{});
    written = false;
    clear_counters();
}
