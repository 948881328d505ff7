#pragma once

#include <cstdint>
#include <memory>

#include "board/move.hpp"
#include "util/table_memory.hpp"

enum Bound : std::uint8_t { NO_ENTRY = 0, LOWER = 1, UPPER = 2, EXACT_BOUND = 3 };

struct TransEntry {
    std::uint64_t key = 0;
    Move move = NULL_MOVE;
    std::int16_t score = 0;  // mate scores relative to the node, not the root
    std::int8_t depth = 0;
    std::uint8_t bound = NO_ENTRY;
};

static_assert(sizeof(TransEntry) == 16);

// One directly indexed slot per key: no buckets, no second probe. The table
// is allocated once and never resized.
class TransTable {
  public:
    static constexpr std::uint64_t SIZE = std::uint64_t{1} << 22;

    TransTable();

    struct Probe {
        TransEntry* slot;
        bool hit;
    };

    // Counts one hit or one miss. A hit needs the key and a bound.
    Probe probe(std::uint64_t key);

    // Writes the whole slot when the result carries a move; a result without
    // one only fills a slot that was never written.
    void store(std::uint64_t key, Move move, std::int16_t score, int depth, Bound bound);

    // A table nothing was stored in since it was last cleared is clear
    // already, and clearing it costs nothing: NEW before any search does not
    // touch its megabytes.
    void clear();
    void clear_counters() { hits = misses = stores = overwrites = 0; }

    // How full the table is, per thousand: the share of its first thousand
    // slots that hold an entry.
    int permille_used() const;

    TransEntry& slot_of(std::uint64_t key) { return entries[key & (SIZE - 1)]; }

    // Starts loading the slot of a key the search will probe soon.
    void prefetch(std::uint64_t key) const { __builtin_prefetch(&entries[key & (SIZE - 1)]); }

    std::uint64_t hits = 0;
    std::uint64_t misses = 0;
    std::uint64_t stores = 0;
    std::uint64_t overwrites = 0;

  private:
    std::unique_ptr<TransEntry[], TableMemoryDeleter> entries;
    bool written = false;
};
