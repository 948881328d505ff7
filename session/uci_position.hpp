#pragma once

#include <vector>

#include "board/board.hpp"
#include "util/util.hpp"

// A game as a UCI interface sends it: the position it starts from and the
// moves played since, each one legal where it was played.
struct UciGame {
    Board start;
    std::vector<Move> moves;
    Board current;  // start with the moves played
};

// Reads the words after "position": "startpos", or "fen" and the FEN fields,
// then, after "moves", moves in coordinate notation (e2e4, e1g1 to castle,
// e7e8q). Throws TextError naming the first fault; words between the
// position and "moves" are ignored, as the protocol asks of unknown tokens.
UciGame read_uci_position(const Tokens& words);
