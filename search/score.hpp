#pragma once

#include <cstdint>

// Centipawns from the side to move's point of view, held in 16 bits.
using Score = std::int16_t;

// Mate at ply p scores p - MATE; a score beyond MATE_BOUND either way is a
// mate score. The open window is +-INFINITE_SCORE. A node entered after the
// search was stopped returns ABORT_SCORE, which means nothing.
inline constexpr int MATE = 20000;
inline constexpr int MATE_BOUND = 19900;
inline constexpr int INFINITE_SCORE = 30000;
inline constexpr int ABORT_SCORE = 12345;

// Mate scores count plies from the root; the table keeps them as distances
// from the node that stored them, so that another ply reads them back right.
inline Score score_to_table(int v, int ply) {
    if (v > MATE_BOUND) return Score(v + ply);
    if (v < -MATE_BOUND) return Score(v - ply);
    return Score(v);
}

inline Score score_from_table(int s, int ply) {
    if (s > MATE_BOUND) return Score(s - ply);
    if (s < -MATE_BOUND) return Score(s + ply);
    return Score(s);
}
