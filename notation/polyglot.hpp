#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "board/board.hpp"

// The PolyGlot opening-book format's notation of positions and moves: a
// position's 64-bit key, and a move in sixteen bits (to file, to rank, from
// file, from rank, promotion, three bits each from the lowest).

// The key of a position: the pieces, the castling rights, the file of an
// en-passant capture only when a pawn of the side to move stands beside the
// pawn that moved two squares (whether or not the capture is legal), and
// White to move.
std::uint64_t polyglot_key(const Board& b);

// A book move as coordinate text: e2e4, e7e8q. Castling is written as the
// king taking its own rook (e1h1, e1a1, e8h8, e8a8) and comes back as the
// king's move (e1g1) when a king stands on e1 or e8; the empty move (a1a1)
// and a promotion code beyond the queen come back as empty text.
std::string polyglot_move_text(const Board& b, std::uint16_t code);

// The legal move of b that a book move names, if any.
std::optional<Move> polyglot_move(const Board& b, std::uint16_t code);
