#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "eval/pawn_table.hpp"
#include "search/trans_table.hpp"

inline constexpr std::uint64_t MEGABYTE = std::uint64_t{1} << 20;

// The sizes of the engine's hash tables: the transposition table's slots and
// the pawn tables' slots per colour. The default is the start-up tables.
struct HashSizes {
    std::size_t trans_table_slots = TransTable::DEFAULT_SLOTS;
    std::size_t pawn_table_slots = PawnTable::DEFAULT_SLOTS;

    std::uint64_t bytes() const {
        return std::uint64_t(trans_table_slots) * sizeof(TransSlot) +
               2 * std::uint64_t(pawn_table_slots) * sizeof(PawnEntry);
    }

    bool operator==(const HashSizes&) const = default;
};

// Shares megabytes out between the tables: the pawn tables take a third, but
// no more than their default size (a search meets far fewer pawn structures
// than positions), and the transposition table takes the rest, to the byte.
// Nothing when megabytes is 0, when the whole would be more than limit_bytes
// or the transposition table more than 2^32 slots.
std::optional<HashSizes> hash_sizes_for(std::uint64_t megabytes, std::uint64_t limit_bytes);

// The largest budget hash_sizes_for can grant in this program, whatever the
// machine: the transposition table at its largest and the pawn tables, and
// no more than half the address space (2048 MB in a 32-bit program).
std::uint64_t largest_hash_megabytes();
