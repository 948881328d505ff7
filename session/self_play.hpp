#pragma once

#include <functional>

#include "board/board.hpp"

// The engine against itself, from the starting position on the session's
// board, under the current time settings, showing the board before every
// move and after the last. The moves stay out of the repetition record, so a
// game ends by mate, stalemate or the fifty-move rule. A command line that
// arrives ends the self-play (the one under way is left unfinished) and
// waits for its turn.
struct SelfPlay {
    // Called with each position before its move is searched.
    std::function<void(const Board&)> before_move;
    // Asked after each finished game: true to start another.
    std::function<bool()> another_game;
};

void play_self(const SelfPlay& how);
