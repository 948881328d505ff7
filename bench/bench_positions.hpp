/*
 * Holds the fixed positions that several benchmarks loop over or look up by name, and the median
 * with which they sum up repeated runs.
 */
#pragma once

#include <algorithm>
#include <string_view>
#include <vector>

#include "notation/fen.hpp"

// The search benchmarks' positions, each with the depth search_bench takes
// it to.
struct BenchPosition {
    const char* name;
    const char* fen;
    int depth;
};

inline constexpr BenchPosition BENCH_POSITIONS[] = {
    {"start", START_FEN, 9},
    {"italian", "r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/2NP1N2/PPP2PPP/R1BQK2R b KQkq - 0 5", 8},
    {"kiwipete", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 7},
    {"middlegame", "r2q1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP2BPPP/R2Q1RK1 w - - 0 10", 8},
    {"rook endgame", "8/5pk1/6p1/8/3R4/6P1/r4PK1/8 w - - 0 40", 10},
    {"pawn endgame", "8/8/1p2k3/p1p5/P1P2K2/1P6/8/8 w - - 0 50", 18},
};

// A name that matches no entry yields the first one, the start position.
inline const BenchPosition& bench_position(std::string_view name) {
    for (const BenchPosition& p : BENCH_POSITIONS)
        if (name == p.name) return p;
    return BENCH_POSITIONS[0];
}

// Sorts its own copy, so the caller's order stays. The vector must not be empty; four values give
// index 2, the upper middle.
template <typename T>
T median(std::vector<T> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}
