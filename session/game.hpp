#pragma once

#include <cstddef>
#include <vector>

#include "board/board.hpp"
#include "search/repetition.hpp"

// The game being played: the position it started from (the starting position
// or one set up), the position after each move since, and how often each
// position reached by a move has occurred. The start itself is counted only
// when asked: in the console and xboard modes its first repetition comes one
// occurrence later, while a UCI interface sends the whole game and is owed
// the exact count (see StartCount). Everything that changes
// the game goes through here, so a take-back restores the board, its clocks
// and the repetition counts exactly as they were.
enum class StartCount { NOT_COUNTED, COUNTED };

class Game {
  public:
    // An empty board, until a position is set up.
    Game();

    // A new game from start: no moves, nothing repeated, the start itself
    // counted as one occurrence or not.
    void set_up(const Board& start, StartCount count = StartCount::NOT_COUNTED);

    // Plays a move generated in the current position and counts the position
    // it reaches. Returns apply's answer: false when the move left the
    // mover's king attacked (it is played all the same). References to the
    // old board() do not survive.
    bool play(Move m);

    // Takes back the last plies moves. Refused, changing nothing, when the
    // game has fewer moves since its start.
    bool take_back(std::size_t plies);

    const Board& board() const { return positions.back(); }
    const Board& start() const { return positions.front(); }
    std::size_t ply_count() const { return positions.size() - 1; }
    const RepetitionTable& repetitions() const { return seen; }

  private:
    std::vector<Board> positions;  // the start, then one position a move
    RepetitionTable seen;
};
