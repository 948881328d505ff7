#pragma once

#include <cstddef>

class Searcher;

// The most threads a search runs on: the searcher's own and up to 255
// helpers.
inline constexpr int MAX_THREADS = 256;

// A helper's pawn tables are a sixteenth of the searcher's: a helper meets
// the pawn structures of the same root, and the searcher's full-sized cache
// times the number of threads would outgrow the memory set for the tables.
inline constexpr std::size_t HELPER_PAWN_TABLE_DIVISOR = 16;

std::size_t helper_pawn_slots(std::size_t searcher_pawn_slots);

// The threads the searcher's searches run on, its own included.
int thread_count(const Searcher& searcher);

// Gives the searcher threads - 1 helpers (1 to MAX_THREADS threads): new ones
// are made, surplus ones dropped, the others keep their pawn caches. False,
// with the helpers as they were, for a count out of range or when the memory
// cannot be had. Never called while the searcher searches.
bool set_thread_count(Searcher& searcher, int threads);
