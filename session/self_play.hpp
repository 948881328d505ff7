#pragma once

#include <functional>

#include "board/board.hpp"

struct Session;

// The engine against itself, a new game of the session's from the starting
// position, under the current time settings, showing the board before every
// move and after the last. Its moves are the game's, so a repeated position
// counts as in any game. A command line that arrives ends the self-play (the
// game under way is left unfinished, and its moves can be taken back) and
// waits for its turn.
struct SelfPlay {
    // Called with each position before its move is searched.
    std::function<void(const Board&)> before_move;
    // Asked after each finished game: true to start another.
    std::function<bool()> another_game;
};

void play_self(Session& s, const SelfPlay& how);
