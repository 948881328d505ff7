#include "search/hash_memory.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace {

// The multiply that maps a key onto a table of any size takes 32 bits of the
// key, so a table has at most 2^32 slots (64 GiB).
constexpr std::uint64_t MAX_TRANS_TABLE_SLOTS = std::uint64_t{1} << 32;

}  // namespace

std::optional<HashSizes> hash_sizes_for(std::uint64_t megabytes, std::uint64_t limit_bytes) {
    if (megabytes == 0 || megabytes > limit_bytes / MEGABYTE) return std::nullopt;
    const std::uint64_t total = megabytes * MEGABYTE;
    const std::uint64_t pawn_slots_wanted = total / 3 / (2 * sizeof(PawnEntry));
    const std::uint64_t pawn_slots =
        std::min<std::uint64_t>(std::bit_floor(pawn_slots_wanted), PawnTable::DEFAULT_SLOTS);
    const std::uint64_t trans_slots = (total - 2 * pawn_slots * sizeof(PawnEntry)) / sizeof(TransSlot);
    if (trans_slots > MAX_TRANS_TABLE_SLOTS) return std::nullopt;
    return HashSizes{std::size_t(trans_slots), std::size_t(pawn_slots)};
}

std::uint64_t largest_hash_megabytes() {
    const std::uint64_t largest_tables =
        MAX_TRANS_TABLE_SLOTS * sizeof(TransSlot) + 2 * std::uint64_t(PawnTable::DEFAULT_SLOTS) * sizeof(PawnEntry);
    const std::uint64_t half_address_space = std::uint64_t(SIZE_MAX / 2) + 1;
    return std::min(largest_tables, half_address_space) / MEGABYTE;
}
