#pragma once

#include <functional>
#include <string>

#include "board/board.hpp"

struct Session;

// One line of the pawn dump: 128 tokens "1 " or "0 ", the White pawns on
// a1..h8 and then the Black pawns on a1..h8, without the line end.
std::string pawn_line(const Board& b);

// DUMPPAWNS: plays engine-against-engine games from the starting position on
// the session's board and writes the pawns of every position to path, one
// line each, showing each position on standard output. After each game it
// asks stop_requested; once that says yes (a command line has arrived) it
// closes the file and returns.
void dump_pawns(Session& s, const std::string& path, const std::function<bool()>& stop_requested);
