#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>

#include "board/board.hpp"

// Self-checks of the board model. All three walk the tree the same way:
// generate, copy, apply, and descend only into legal moves.

// The number of leaf positions of the legal-move tree, depth plies deep.
std::uint64_t perft(const Board& b, int depth);

// Called for each root move in generation order: the move, whether it is
// legal and, when it is, its perft count to depth - 1 (0 otherwise).
using DivReport = std::function<void(Move m, bool legal, std::uint64_t leaves)>;

// Perft split by root move, reported move by move as each count is done.
void div(const Board& b, int depth, const DivReport& report);

// Compares the incremental hash with the one computed from scratch at every
// node; each mismatch writes "FAIL at depth: " and the remaining depth.
// Returns the number of nodes visited with a matching key (leaves included).
int test_hashing(const Board& b, int depth, std::ostream& out);
