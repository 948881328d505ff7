#pragma once

#include "board/board.hpp"

// Static exchange evaluation: the captures on one square played out with the
// least valuable piece each time, without searching.

// What the side making capture m gains on its square when both sides
// recapture with their least valuable piece and either may stop.
int exchange(const Board& b, Move m);

// The side to move's least valuable capture onto square, or NULL_MOVE.
Move least_valuable_capture(const Board& b, int square);
