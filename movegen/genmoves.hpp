#pragma once

#include "board/attacks.hpp"
#include "board/board.hpp"

// Pseudo-legal generation: moves that follow the pieces' rules but may leave
// the mover's king attacked; apply() reports that. The order is fixed (pawns,
// rooks, knights, bishops, queens, king, castling; each set from a1 upward),
// and listings and the search's stable sort depend on it.

// Appends every pseudo-legal move of the side to move.
void generate_moves(const Board& b, MoveList& list);

// Appends the captures only, in the same order (no castling, no pushes).
void generate_captures(const Board& b, MoveList& list);

// The number of legal moves; 0 means checkmate or stalemate. The moves are
// counted, not made (legal_moves.cpp).
int count_legal_moves(const Board& b);

// Whether the side to move has a legal move; stops at the first.
bool any_legal_move(const Board& b);
