/*
 * Keeps search results in directly indexed slots, read and written with relaxed atomics alone.
 * pack() and unpack() turn an entry's fields into a single word and back. store() decides whether
 * the slot's old entry gives way, and probe() recovers the stored key by XOR before it accepts an
 * entry. The written flag links store() to clear(), which skips its sweep while the flag is unset.
 */
#include "search/trans_table.hpp"

#include <algorithm>
#include <bit>
#include <cassert>

namespace {

// The data word: the move in the low 32 bits, then the score, the depth and
// the bound, 16, 8 and 8 bits.
std::uint64_t pack(Move move, std::int16_t score, std::int8_t depth, Bound bound) {
    // The casts through unsigned types prevent sign extension: a score of -1 fills its own 16 bits
    // with ones instead of flooding the depth and the bound.
    return std::uint64_t(std::bit_cast<std::uint32_t>(move)) | std::uint64_t(std::uint16_t(score)) << 32 |
           std::uint64_t(std::uint8_t(depth)) << 48 | std::uint64_t(bound) << 56;
}

TransEntry unpack(std::uint64_t key, std::uint64_t data) {
    return TransEntry{key, std::bit_cast<Move>(std::uint32_t(data)), std::int16_t(std::uint16_t(data >> 32)),
                      std::int8_t(std::uint8_t(data >> 48)), std::uint8_t(data >> 56)};
}

}  // namespace

TransTable::TransTable(std::size_t slot_count)
    : slots(slot_count), power_of_two(std::has_single_bit(slot_count)), entries(make_table<TransSlot>(slot_count)) {
    assert(slot_count >= 1 && std::uint64_t(slot_count) <= std::uint64_t{1} << 32);
}

TransTable& TransTable::operator=(TransTable&& other) noexcept {
    slots = other.slots;
    power_of_two = other.power_of_two;
    entries = std::move(other.entries);
    written.store(other.written.load(std::memory_order_relaxed), std::memory_order_relaxed);
    return *this;
}

TransTable::Probe TransTable::probe(std::uint64_t key, TransTableCounters& counters) const {
    const TransSlot& slot = entries[index_of(key)];
    const std::uint64_t data = slot.data.load(std::memory_order_relaxed);
    const std::uint64_t stored_key = slot.check.load(std::memory_order_relaxed) ^ data;
    const TransEntry entry = unpack(stored_key, data);
    // A cleared slot decodes to key 0, so a probe for key 0 would match it; the bound test makes
    // that a miss.
    if (stored_key != key || entry.bound == NO_ENTRY) {
        ++counters.misses;
        return {TransEntry{}, false};
    }
    ++counters.hits;
    return {entry, true};
}

void TransTable::store(std::uint64_t key, Move move, std::int16_t score, int depth, Bound bound,
                       TransTableCounters& counters) {
    TransSlot& slot = slot_of(key);
    const std::uint64_t old_data = slot.data.load(std::memory_order_relaxed);
    const std::uint64_t old_key = slot.check.load(std::memory_order_relaxed) ^ old_data;
    if (move == NULL_MOVE && old_key != 0) return;
    // With a margin of 2, a stored depth of 8 outlives a new depth of 5 (8 > 7) but not one of 6.
    if (shared && old_key == key && unpack(old_key, old_data).depth > depth + SHARED_KEEP_DEEPER) return;
    ++counters.stores;
    // Read first, so that threads sharing the table do not keep writing the flag's cache line once
    // it is set.
    if (!written.load(std::memory_order_relaxed)) written.store(true, std::memory_order_relaxed);
    if (old_key != 0 && old_key != key) ++counters.overwrites;
    const std::uint64_t data = pack(move, score, std::int8_t(std::clamp(depth, -128, 127)), bound);
    slot.check.store(key ^ data, std::memory_order_relaxed);
    slot.data.store(data, std::memory_order_relaxed);
}

int TransTable::permille_used() const {
    constexpr std::size_t SAMPLE = 1000;
    const std::size_t sample = std::min(slots, SAMPLE);
    std::size_t used = 0;
    for (std::size_t i = 0; i < sample; ++i)
        if (unpack(0, entries[i].data.load(std::memory_order_relaxed)).bound != NO_ENTRY) ++used;
    return int(used * 1000 / sample);
}

void TransTable::clear() {
    if (!written.load(std::memory_order_relaxed)) return;
    written.store(false, std::memory_order_relaxed);
    for (std::size_t i = 0; i < slots; ++i) {
        entries[i].check.store(0, std::memory_order_relaxed);
        entries[i].data.store(0, std::memory_order_relaxed);
    }
}
