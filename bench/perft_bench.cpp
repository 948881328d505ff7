// Perft speed on the standard positions: leaf nodes per second, the median
// of several runs of each position.
//
//   perft_bench [runs]     (default 5)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "board/tables.hpp"
#include "movegen/perft.hpp"
#include "notation/fen.hpp"

namespace {

// The leaf count belongs to the exact position and depth: change either and it must be worked out
// anew, or the run stops at the check in seconds_for.
struct BenchPosition {
    const char* name;
    const char* fen;
    int depth;
    std::uint64_t leaves;
};

const BenchPosition POSITIONS[] = {
    {"start", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 6, 119060324},
    {"kiwipete", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 5, 193690690},
    {"endgame", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 7, 178633661},
    {"promotions", "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 5, 15833292},
    {"checks", "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 5, 89941194},
    {"middlegame", "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", 5, 164075551},
};

// Times one perft and checks its result. The clock is read again before the comparison, so the
// check adds nothing to the time. A wrong count ends the whole program with status 1, as the speed
// of a miscounting run means nothing.
double seconds_for(const Board& b, int depth, std::uint64_t expected) {
    const auto start = std::chrono::steady_clock::now();
    const std::uint64_t leaves = perft(b, depth);
    const auto end = std::chrono::steady_clock::now();
    if (leaves != expected) {
        std::fprintf(stderr, "wrong count: %llu, expected %llu\n", (unsigned long long)leaves,
                     (unsigned long long)expected);
        std::exit(1);
    }
    return std::chrono::duration<double>(end - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    // Text that is not a number reads as 0 and is raised to 1, so the times below are never empty
    // and the median has an element to take.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    seed_random(5489);
    init_tables();
    std::printf("%-12s %5s %12s %9s %9s\n", "position", "depth", "leaves", "seconds", "Mnps");
    std::uint64_t total_leaves = 0;
    double total_seconds = 0;
    for (const BenchPosition& p : POSITIONS) {
        const Board b = board_from_fen_text(p.fen, false);
        std::vector<double> times;
        for (int i = 0; i < runs; ++i) times.push_back(seconds_for(b, p.depth, p.leaves));
        std::sort(times.begin(), times.end());
        const double median = times[times.size() / 2];
        // Millions of leaves per second: 119060324 leaves in a median of 0.5 s print as 238.1.
        std::printf("%-12s %5d %12llu %9.3f %9.1f\n", p.name, p.depth, (unsigned long long)p.leaves, median,
                    double(p.leaves) / median / 1e6);
        total_leaves += p.leaves;
        // Each position adds its leaves and its median time once, whatever the number of runs. The
        // last line is therefore total leaves over total time, not a mean of rates: 100 million
        // leaves in 1 s and 100 million in 0.25 s give 160, not 250.
        total_seconds += median;
    }
    std::printf("%-12s %5s %12llu %9.3f %9.1f\n", "all", "", (unsigned long long)total_leaves, total_seconds,
                double(total_leaves) / total_seconds / 1e6);
    return 0;
}
