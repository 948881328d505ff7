#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

#include "board/board.hpp"

// Self-checks of the board model. All three walk the tree the same way:
// generate, copy, apply, and descend only into legal moves. Each may be
// given a flag that, once raised, makes it give up early (a deep walk takes
// hours); its count is then short and means nothing.

// The number of leaf positions of the legal-move tree, depth plies deep.
std::uint64_t perft(const Board& b, int depth, const std::atomic<bool>* stop = nullptr);

// Called for each root move in generation order: the move, whether it is
// legal and, when it is, its perft count to depth - 1 (0 otherwise).
using DivReport = std::function<void(Move m, bool legal, std::uint64_t leaves)>;

// Perft split by root move, reported move by move as each count is done. A
// stop ends it after the move it is on.
void div(const Board& b, int depth, const DivReport& report, const std::atomic<bool>* stop = nullptr);

// Told of each node whose incremental hash differs from the one computed
// from scratch, with the depth remaining there.
using HashMismatchReport = std::function<void(int depth)>;

// Compares the incremental hash with the one computed from scratch at every
// node and reports each mismatch. Returns the number of nodes visited with a
// matching key (leaves included).
int test_hashing(const Board& b, int depth, const HashMismatchReport& mismatch,
                 const std::atomic<bool>* stop = nullptr);

inline bool is_raised(const std::atomic<bool>* stop) { return stop && stop->load(std::memory_order_relaxed); }
