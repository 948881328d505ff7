#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "board/board.hpp"

// Coordinate notation: e2e4, e1g1 for castling, a7a8Q with an upper-case
// promotion letter.
std::string to_coordinate(Move m);

// Builds a move from the first four characters (at least four are needed)
// and, for a pawn, a promotion letter in the fifth. The squares are taken as
// they are; whether the move can be played is not examined here.
Move from_coordinate(const Board& b, std::string_view text);

// The generated move equal to m (same squares and promotion), if any; with
// legal_only it must also leave the mover's king safe.
std::optional<Move> find_generated_move(const Board& b, Move m, bool legal_only);

// Whether a text has the form of a coordinate move: two squares and, for a
// promotion, q, r, b or n in either case.
bool is_coordinate_text(std::string_view text);

// The generated move of b that a coordinate text names: two squares and,
// exactly when the move promotes, the new piece's letter (e2e4, e1g1, e7e8q,
// the letter in either case). Nothing when the text is not a coordinate
// move or names no such move: a promotion letter on a move that does not
// promote (g1f3q) makes it none. With legal_only the move must also leave
// the mover's king safe. Never throws.
std::optional<Move> move_from_coordinate(const Board& b, std::string_view text, bool legal_only);

// move_from_coordinate of the legal moves only.
std::optional<Move> legal_move_from_coordinate(const Board& b, std::string_view text);

// Standard algebraic notation of m in position b: Nf3, exd5, e8=Q+, O-O.
// Disambiguation looks at pseudo-legal moves; an illegal m is marked
// " <illegal>" rather than refused.
std::string to_san(const Board& b, Move m);

// Reads a SAN move of position b. Throws TextError when the text names no
// legal move, with the text and the board as its context.
Move from_san(const Board& b, std::string_view text);

// A SAN move as a person types it: the whole text is the move, with at most
// check, mate and annotation marks after it (Nf3, exd5, e8=Q+, O-O, Qh4#!),
// and it names one legal move of b; anything else is nothing. Never throws
// and prints nothing.
std::optional<Move> typed_san_move(const Board& b, std::string_view text);

// The board as text: a state line (side, rights, en passant, clocks) and
// eight lines of pieces, rank 8 first, with no line end after the last.
std::string to_display(const Board& b);

// The ATTACKS display of a set of squares: eight lines, rank 8 first, 'X' or
// '.' per square each followed by a space, then an empty line.
std::string attack_map_text(Bitboard set);
