#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "board/move.hpp"
#include "util/table_memory.hpp"

enum Bound : std::uint8_t { NO_ENTRY = 0, LOWER = 1, UPPER = 2, EXACT_BOUND = 3 };

// One remembered search result, as the search reads and writes it.
struct TransEntry {
    std::uint64_t key = 0;
    Move move = NULL_MOVE;
    std::int16_t score = 0;  // mate scores relative to the node, not the root
    std::int8_t depth = 0;
    std::uint8_t bound = NO_ENTRY;
};

// A slot as it lies in the table: the entry's move, score, depth and bound
// packed into one word, and the key XOR that word. Several searchers may
// write one slot at once; a reader that gets the halves of two different
// writes finds that they do not give back its key, so a torn slot is a miss.
struct TransSlot {
    std::atomic<std::uint64_t> check{0};
    std::atomic<std::uint64_t> data{0};
};

// The words are read and written whole, without a lock. (The library's
// is_always_lock_free says no for clang's 32-bit x86, where a plain 64-bit
// integer is only 4-aligned; the atomic is 8-aligned, and with that the
// instructions are lock-free.)
static_assert(alignof(std::atomic<std::uint64_t>) == sizeof(std::uint64_t));
static_assert(__atomic_always_lock_free(sizeof(std::uint64_t), 0));
static_assert(sizeof(TransSlot) == 16);

// What one searcher's probes and stores did. Each searcher keeps its own, so
// that searchers sharing a table never write a counter together.
struct TransTableCounters {
    std::uint64_t hits = 0;
    std::uint64_t misses = 0;
    std::uint64_t stores = 0;
    std::uint64_t overwrites = 0;
};

// One directly indexed slot per key: no buckets, no second probe. The slot
// count is set when the table is made; replacing the table is the only way
// to change it.
//
// A store replaces what the slot holds. Only when the table is shared by
// several threads does a result give way to one of the same position from a
// search more than SHARED_KEEP_DEEPER plies deeper: the helpers search other
// depths than the thread that decides, and their shallow results would
// otherwise throw away what a deep search proved.
class TransTable {
  public:
    static constexpr std::size_t DEFAULT_SLOTS = std::size_t{1} << 22;
    static constexpr int SHARED_KEEP_DEEPER = 2;

    // A cleared table of slot_count slots (1 to 2^32). Throws std::bad_alloc.
    explicit TransTable(std::size_t slot_count = DEFAULT_SLOTS);

    // Takes over another table's slots, and stays shared or not as it was;
    // never while either is searched.
    TransTable& operator=(TransTable&& other) noexcept;

    struct Probe {
        TransEntry entry;
        bool hit;
    };

    // Counts one hit or one miss. A hit needs the key and a bound.
    Probe probe(std::uint64_t key, TransTableCounters& counters) const;

    // Writes the whole slot when the result carries a move; a result without
    // one only fills a slot that was never written.
    void store(std::uint64_t key, Move move, std::int16_t score, int depth, Bound bound, TransTableCounters& counters);

    // A table nothing was stored in since it was last cleared is clear
    // already, and clearing it costs nothing: NEW before any search does not
    // touch its megabytes.
    void clear();

    // Set while more than one thread searches in the table.
    void set_shared(bool several_threads) { shared = several_threads; }
    bool is_shared() const { return shared; }

    std::size_t slot_count() const { return slots; }
    std::size_t bytes() const { return slots * sizeof(TransSlot); }

    // How full the table is, per thousand: the share of its first thousand
    // slots (of all, in a smaller table) that hold an entry.
    int permille_used() const;

    TransSlot& slot_of(std::uint64_t key) { return entries[index_of(key)]; }

    // Starts loading the slot of a key the search will probe soon.
    void prefetch(std::uint64_t key) const { __builtin_prefetch(&entries[index_of(key)]); }

  private:
    // A power-of-two table takes the low bits of the key; any other size
    // maps the high half of the key onto the slots with one multiply.
    std::size_t index_of(std::uint64_t key) const {
        if (power_of_two) return std::size_t(key & (slots - 1));
        return std::size_t((key >> 32) * std::uint64_t(slots) >> 32);
    }

    std::size_t slots;
    bool power_of_two;
    bool shared = false;
    std::unique_ptr<TransSlot[], TableMemoryDeleter> entries;
    std::atomic<bool> written{false};
};
