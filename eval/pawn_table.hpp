#pragma once

#include <cstdint>
#include <memory>

#include "board/types.hpp"
#include "util/table_memory.hpp"

// One cached pawn-structure score.
struct PawnEntry {
    std::uint64_t key = 0;
    std::int16_t score = 0;
    bool stored = false;
};

// The cache of pawn-structure scores, keyed by the pawn hash. Each colour has
// a table of its own: the evaluation asks for both colours of one pawn key in
// a row, and sharing a slot would make the two evict each other. The tables
// are allocated once, zero-filled, and never cleared; the counters cover both
// colours and are never reset.
class PawnTable {
  public:
    static constexpr std::uint64_t SIZE = std::uint64_t{1} << 20;

    PawnTable();

    // The score stored for colour c under key, counting a hit or a miss.
    bool probe(Color c, std::uint64_t key, int& score);

    // Writes the slot of key for colour c, always replacing what was there.
    void store(Color c, std::uint64_t key, int score);

    std::uint64_t hits = 0;
    std::uint64_t misses = 0;
    std::uint64_t stores = 0;
    std::uint64_t overwrites = 0;

  private:
    PawnEntry& slot_of(Color c, std::uint64_t key) { return entries[c][key & (SIZE - 1)]; }

    std::unique_ptr<PawnEntry[], TableMemoryDeleter> entries[2];
};
