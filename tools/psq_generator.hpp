#pragma once

#include <iosfwd>
#include <string>

#include "board/board.hpp"
#include "tools/pgn_reader.hpp"

// Counts, per kind and square, how often pieces stand there in all games, in
// won games (for the winner's pieces) and in drawn games. Squares are seen
// from the owner's side (a Black piece on s counts at s XOR 56) and every
// occurrence is counted on the square and on its mirror across the board's
// middle, so the table comes out symmetric between files a-h, b-g, c-f, d-e.
struct PsqStats {
    PgnReader reader;
    double total = 0;
    double win_total = 0;
    double draw_total = 0;
    double all[KIND_COUNT][64] = {};
    double win[KIND_COUNT][64] = {};
    double draw[KIND_COUNT][64] = {};

    // Counts every position of every game of the open reader, each game
    // replayed from the position its moves were read in.
    void gather();

    // Counts one position of a game with result (RESULT_WHITE_WON ...).
    void count_position(const Board& b, int result);

    // The centipawn value of kind k on the owner's square index q.
    double value(int k, int q) const;

    // The table in the source form of the engine's piece-square table.
    void print(std::ostream& out) const;
};

// GENPSQ: gathers the games of path and prints the table to out, the
// games' parse errors to on_error. False, with nothing printed, for a file
// that cannot be opened.
bool generate_psq(const std::string& path, std::ostream& out, const PgnErrorReport& on_error = {});
