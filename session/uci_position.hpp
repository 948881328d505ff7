#pragma once

#include <string>
#include <vector>

#include "board/board.hpp"
#include "util/util.hpp"

// A game as a UCI interface sends it: the position it starts from and the
// moves played since, each one legal where it was played.
struct UciGame {
    Board start;
    std::vector<Move> moves;
    Board current;  // start with the moves played
    // Why the moves stop short: the first move that is not legal where it
    // stands, and its position; empty when every move was read.
    std::string refused;
};

// Reads the words after "position": "startpos", or "fen" and the FEN fields,
// then, after "moves", moves in coordinate notation (e2e4, e1g1 to castle,
// e7e8q). A position that cannot be read throws TextError with the reason.
// The moves are read up to the first that is not legal, as other engines
// read them, so the game is the one the interface had up to that move; the
// fault is named in refused. Words between the position and "moves" are
// ignored, as the protocol asks of unknown tokens.
UciGame read_uci_position(const Tokens& words);
