#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "board/types.hpp"
#include "util/table_memory.hpp"

// What a pawn cache's probes and stores did.
struct PawnTableCounters {
    std::uint64_t hits = 0;
    std::uint64_t misses = 0;
    std::uint64_t stores = 0;
    std::uint64_t overwrites = 0;
};

// One cached pawn-structure score. Sixteen bytes on every build, so that a
// table of a given size holds as many entries on the 32-bit programs.
struct alignas(8) PawnEntry {
    std::uint64_t key = 0;
    std::int16_t score = 0;
    bool stored = false;
};

static_assert(sizeof(PawnEntry) == 16);

// The cache of pawn-structure scores, keyed by the pawn hash. Each colour has
// a table of its own: the evaluation asks for both colours of one pawn key in
// a row, and sharing a slot would make the two evict each other. The two
// colours' slots of one index lie side by side, in one cache line, so the
// second probe of a pair finds its slot loaded. The tables are never cleared
// (a cached score is right whatever the search) and are replaced only to
// change their size; the counters cover both colours and
// are never reset.
class PawnTable {
  public:
    static constexpr std::size_t DEFAULT_SLOTS = std::size_t{1} << 20;

    // Zero-filled tables of slots_per_colour slots each, a power of two.
    // Throws std::bad_alloc.
    explicit PawnTable(std::size_t slots_per_colour = DEFAULT_SLOTS);

    // The score stored for colour c under key, counting a hit or a miss.
    bool probe(Color c, std::uint64_t key, int& score);

    // Writes the slot of key for colour c, always replacing what was there.
    void store(Color c, std::uint64_t key, int score);

    std::size_t slots_per_colour() const { return slots; }
    std::size_t bytes() const { return 2 * slots * sizeof(PawnEntry); }

    PawnTableCounters counters;

  private:
    struct alignas(32) SlotPair {
        PawnEntry by_color[2];
    };

    static_assert(sizeof(SlotPair) == 32);

    // The slot count is a power of two that fits a size_t: the key's low bits
    // choose the pair.
    PawnEntry& slot_of(Color c, std::uint64_t key) { return entries[std::size_t(key) & (slots - 1)].by_color[c]; }

    std::size_t slots;
    std::unique_ptr<SlotPair[], TableMemoryDeleter> entries;
};
