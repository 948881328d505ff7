/*
 * Hands out aligned blocks for large tables and works out how much memory they may take. A block
 * must go back through free_table_memory, since the Windows allocator has its own matching release
 * call.
 */
#include "util/table_memory.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#if defined(_WIN32)
#include <malloc.h>
#endif
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include "util/platform.hpp"

namespace {

constexpr std::size_t HUGE_PAGE_ALIGNMENT = std::size_t{2} << 20;
constexpr std::size_t CACHE_LINE_ALIGNMENT = 64;

}  // namespace

void* allocate_table_memory(std::size_t bytes) {
    const std::size_t alignment = bytes >= HUGE_PAGE_ALIGNMENT ? HUGE_PAGE_ALIGNMENT : CACHE_LINE_ALIGNMENT;
    // Rounding up adds at most alignment - 1; without this check the sum could wrap round to a
    // tiny block.
    if (bytes > SIZE_MAX - alignment) throw std::bad_alloc();
    // aligned_alloc expects a multiple of the alignment: 100 bytes become 128.
    const std::size_t rounded = (bytes + alignment - 1) / alignment * alignment;
#if defined(_WIN32)
    void* memory = _aligned_malloc(rounded, alignment);
#else
    void* memory = std::aligned_alloc(alignment, rounded);
#endif
    if (!memory) throw std::bad_alloc();
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // Only advice to the kernel, so its result is ignored.
    if (alignment == HUGE_PAGE_ALIGNMENT) madvise(memory, rounded, MADV_HUGEPAGE);
#endif
    return memory;
}

void free_table_memory(void* memory) {
#if defined(_WIN32)
    _aligned_free(memory);
#else
    std::free(memory);
#endif
}

std::uint64_t table_memory_limit() {
    const std::uint64_t half_address_space = std::uint64_t(SIZE_MAX / 2) + 1;
    const std::uint64_t available = available_memory_bytes();
    return available == 0 ? half_address_space : std::min(available, half_address_space);
}
