#pragma once

#include <cstddef>
#include <memory>

// Memory for the large hash tables (the transposition and pawn tables),
// aligned to 2 MiB and, where the system offers it, backed by huge pages: a
// probe is a random access into many megabytes, and small pages would add a
// page-table miss to nearly every one. Zero-filled; throws std::bad_alloc.
void* allocate_table_memory(std::size_t bytes);
void free_table_memory(void* memory);

struct TableMemoryDeleter {
    void operator()(void* memory) const { free_table_memory(memory); }
};

// An array of count value-initialised entries in table memory. Entries must
// be trivially destructible.
template <typename Entry>
std::unique_ptr<Entry[], TableMemoryDeleter> make_table(std::size_t count) {
    Entry* entries = static_cast<Entry*>(allocate_table_memory(count * sizeof(Entry)));
    std::uninitialized_fill(entries, entries + count, Entry{});
    return std::unique_ptr<Entry[], TableMemoryDeleter>(entries);
}
