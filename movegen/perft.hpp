#pragma once

#include <atomic>
#include <cstdint>
#include <iosfwd>

#include "board/board.hpp"

// Self-checks of the board model. All three walk the tree the same way:
// generate, copy, apply, and descend only into legal moves. Each may be
// given a flag that, once raised, makes it give up early (a deep walk takes
// hours); its count is then short and means nothing.

// The number of leaf positions of the legal-move tree, depth plies deep.
std::uint64_t perft(const Board& b, int depth, const std::atomic<bool>* stop = nullptr);

// For each root move in generation order: its coordinate text and a space;
// for a legal move also its perft count to depth - 1 and a line end. A
// refused move leaves its text on the line of the next one. A stop ends it
// after the line it is on.
void div(const Board& b, int depth, std::ostream& out, const std::atomic<bool>* stop = nullptr);

// Compares the incremental hash with the one computed from scratch at every
// node; each mismatch writes "FAIL at depth: " and the remaining depth.
// Returns the number of nodes visited with a matching key (leaves included).
int test_hashing(const Board& b, int depth, std::ostream& out, const std::atomic<bool>* stop = nullptr);

inline bool is_raised(const std::atomic<bool>* stop) { return stop && stop->load(std::memory_order_relaxed); }
