#pragma once

#include <cstddef>

// The most threads a search runs on: the main worker's and up to 255
// helpers'.
inline constexpr int MAX_THREADS = 256;

// A helper's pawn tables are a sixteenth of the main worker's: a helper meets
// the pawn structures of the same root, and the main worker's full-sized cache
// times the number of threads would outgrow the memory set for the tables.
inline constexpr std::size_t HELPER_PAWN_TABLE_DIVISOR = 16;

std::size_t helper_pawn_slots(std::size_t searcher_pawn_slots);
