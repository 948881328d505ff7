/*
 * Keeps the game as a stack of whole boards: a move pushes and counts one, a take-back uncounts
 * and pops it.
 */
#include "session/game.hpp"

#include "board/apply.hpp"

Game::Game() { set_up(Board::empty()); }

void Game::set_up(const Board& start, StartCount count) {
    positions.assign(1, start);
    seen.clear();
    if (count == StartCount::COUNTED) seen.record_position(start);
}

bool Game::play(Move m) {
    Board next = positions.back();
    const bool legal = apply(next, m);
    positions.push_back(next);
    seen.record_position(next);
    return legal;
}

bool Game::take_back(std::size_t plies) {
    if (plies > ply_count()) return false;
    for (; plies > 0; --plies) {
        // Uncounted first, since the pop destroys the board.
        seen.leave_position(positions.back());
        positions.pop_back();
    }
    return true;
}
