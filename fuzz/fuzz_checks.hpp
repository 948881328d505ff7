#pragma once

#include <cstdint>
#include <string_view>

#include "board/board.hpp"

// What every fuzz target checks on the boards it produces. A failed check
// prints what broke and aborts, so that libFuzzer keeps the input.

#define FUZZ_CHECK(condition) ((condition) ? (void)0 : fuzz_check_failed(#condition, __FILE__, __LINE__))

[[noreturn]] void fuzz_check_failed(const char* expression, const char* file, int line);

// Builds the tables once, with fixed keys, so that runs repeat.
void fuzz_init_tables();

// Every derived field of the board recomputed from its pieces: disjoint
// sets, rotated occupancies, hash and pawn hash, material and piece-square
// sums; a king of each colour; castling rights only with king and rook at
// home; an en-passant square only behind a pawn that has just made its
// double step.
void check_board(const Board& b);

// The pieces, side to move, rights, en-passant square and clocks agree.
bool same_position(const Board& a, const Board& b);

// After a legal move m from before: the mover's pieces moved exactly as m
// says (king and rook for castling), at most one enemy piece went (the
// en-passant pawn behind the target square), the side to move changed and
// the mover's king is safe.
void check_move_effect(const Board& before, const Board& after, Move m);

// The FEN writer and reader agree on the board.
void check_fen_round_trip(const Board& b);

// The notation readers give back every generated legal move of b from its
// coordinate and SAN texts; illegal ones are marked by to_san.
void check_move_texts(const Board& b);

// A few positions that cover castling, en passant, promotions and pins.
inline constexpr const char* FUZZ_POSITIONS[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "4k3/8/8/2pP4/8/8/8/4K3 w - c6 0 2",
    "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1",
    "7k/1Q6/8/8/8/8/8/K7 w - - 0 1",
    "4k3/8/8/8/8/8/8/4K2R w K - 99 200",
};
inline constexpr int FUZZ_POSITION_COUNT = int(sizeof FUZZ_POSITIONS / sizeof FUZZ_POSITIONS[0]);
