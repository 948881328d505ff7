#pragma once

#include <string>
#include <string_view>

#include "board/board.hpp"
#include "util/util.hpp"

inline constexpr const char* START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// 'P', 'R', 'N', 'B', 'Q', 'K' in either case; anything else throws
// TextError("Failure in to_kind").
Kind to_kind(char c);

// Reads the FEN fields (placement, side, castling, en passant, half-move
// clock, full-move number); missing trailing fields take defaults. With
// epd_fields_only the clocks are not read (EPD lines carry operations there).
// Throws TextError for text that names no position the engine can play from.
Board board_from_fen(const Tokens& fields, bool epd_fields_only);
Board board_from_fen_text(std::string_view text, bool epd_fields_only);

// The position a game is to be played from (SETBOARD, UCI's position): the
// FEN read as board_from_fen reads it, and refused with a TextError when no
// game can reach it, since the side not to move stands in check (two kings
// side by side among such positions).
Board game_position_from_fen(const Tokens& fields);

Board start_position();

std::string to_fen(const Board& b);

// "e3" for square 20.
std::string square_name(int square);

// The piece on a square as FEN and the board display write it: upper case for
// White, lower case for Black, '.' for an empty square.
char piece_letter(const Board& b, int rank, int file);
