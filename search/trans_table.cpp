#include "search/trans_table.hpp"

#include <algorithm>
#include <cstdlib>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {

// The table is aligned to 2 MiB and, where the system offers it, backed by
// huge pages: a probe is a random access into 64 MiB, and small pages would
// add a page-table miss to nearly every one.
constexpr std::size_t TABLE_ALIGNMENT = std::size_t{2} << 20;

TransEntry* allocate_entries(std::size_t count) {
    const std::size_t bytes = count * sizeof(TransEntry);
    void* memory = std::aligned_alloc(TABLE_ALIGNMENT, bytes);
    if (!memory) throw std::bad_alloc();
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    madvise(memory, bytes, MADV_HUGEPAGE);
#endif
    TransEntry* entries = static_cast<TransEntry*>(memory);
    std::uninitialized_fill(entries, entries + count, TransEntry{});
    return entries;
}

}  // namespace

void TransTable::FreeEntries::operator()(TransEntry* entries) const { std::free(entries); }

TransTable::TransTable() : entries(allocate_entries(SIZE)) {}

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
    if (slot.key != 0 && slot.key != key) ++overwrites;
    slot = TransEntry{key, move, score, std::int8_t(std::clamp(depth, -128, 127)), bound};
}

void TransTable::clear() {
    std::fill(entries.get(), entries.get() + SIZE, TransEntry{});
    clear_counters();
}
