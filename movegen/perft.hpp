#pragma once

#include <cstdint>
#include <iosfwd>

#include "board/board.hpp"

// Self-checks of the board model. All three walk the tree the same way:
// generate, copy, apply, and descend only into legal moves.

// The number of leaf positions of the legal-move tree, depth plies deep.
std::uint64_t perft(const Board& b, int depth);

// For each root move in generation order: its coordinate text and a space;
// for a legal move also its perft count to depth - 1 and a line end. A
// refused move leaves its text on the line of the next one.
void div(const Board& b, int depth, std::ostream& out);

// Compares the incremental hash with the one computed from scratch at every
// node; each mismatch writes "FAIL at depth: " and the remaining depth.
// Returns the number of nodes visited with a matching key (leaves included).
int test_hashing(const Board& b, int depth, std::ostream& out);
