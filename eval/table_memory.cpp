/*
 * Hands out heap blocks in whole 2 MiB units, to be released with free.
 */
#include "eval/table_memory.hpp"

#include <cstdlib>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {

constexpr std::size_t TABLE_ALIGNMENT = std::size_t{2} << 20;

}  // namespace

void* allocate_table_memory(std::size_t bytes) {
    // Rounds up to a multiple of the alignment: 3 MiB becomes 4 MiB.
    const std::size_t rounded = (bytes + TABLE_ALIGNMENT - 1) / TABLE_ALIGNMENT * TABLE_ALIGNMENT;
    void* memory = std::aligned_alloc(TABLE_ALIGNMENT, rounded);
    if (!memory) throw std::bad_alloc();
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // Only a hint: if refused, the memory still works.
    madvise(memory, rounded, MADV_HUGEPAGE);
#endif
    return memory;
}

void free_table_memory(void* memory) { std::free(memory); }
