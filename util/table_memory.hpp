#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

// Memory for the large hash tables (the transposition and pawn tables). A
// table of 2 MiB or more is aligned to 2 MiB and, where the system offers
// it, backed by huge pages: a probe is a random access into many megabytes,
// and small pages would add a page-table miss to nearly every one. A smaller
// table is aligned to a cache line. Throws std::bad_alloc.
void* allocate_table_memory(std::size_t bytes);
void free_table_memory(void* memory);

// The most that new tables may take together on this machine now: the
// memory it has available (a table beyond it is paged to disk at every
// probe, or gets the program killed) and at most half of the program's
// address space.
std::uint64_t table_memory_limit();

struct TableMemoryDeleter {
    void operator()(void* memory) const { free_table_memory(memory); }
};

// An array of count value-initialised entries in table memory. Entries must
// be trivially destructible.
template <typename Entry>
std::unique_ptr<Entry[], TableMemoryDeleter> make_table(std::size_t count) {
    Entry* entries = static_cast<Entry*>(allocate_table_memory(count * sizeof(Entry)));
    std::uninitialized_value_construct_n(entries, count);
    return std::unique_ptr<Entry[], TableMemoryDeleter>(entries);
}
