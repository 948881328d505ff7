// Fixed-depth search benchmark: searches a handful of middlegame and endgame
// positions from a cleared table, several times each, and prints the nodes
// per second (node-search and quiescence nodes together) and the time to
// reach each depth, as medians over the runs.
//
//   search_bench [runs] [extra depth]

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "board/tables.hpp"
#include "notation/fen.hpp"
#include "search/search.hpp"
#include "util/platform.hpp"

namespace {

struct BenchPosition {
    const char* name;
    const char* fen;
    int depth;
};

constexpr BenchPosition POSITIONS[] = {
    {"start", START_FEN, 9},
    {"italian", "r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/2NP1N2/PPP2PPP/R1BQK2R b KQkq - 0 5", 8},
    {"kiwipete", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 7},
    {"middlegame", "r2q1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP2BPPP/R2Q1RK1 w - - 0 10", 8},
    {"rook endgame", "8/5pk1/6p1/8/3R4/6P1/r4PK1/8 w - - 0 40", 10},
    {"pawn endgame", "8/8/1p2k3/p1p5/P1P2K2/1P6/8/8 w - - 0 50", 18},
};

template <typename T>
T median(std::vector<T> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const int extra_depth = argc > 2 ? std::atoi(argv[2]) : 0;
    seed_random(5489);
    init_tables();
    auto searcher = std::make_unique<Searcher>();

    std::vector<double> all_rates;
    std::uint64_t all_nodes = 0, all_ms = 0;
    for (const BenchPosition& p : POSITIONS) {
        const Board b = board_from_fen_text(p.fen, false);
        const int depth = std::max(1, p.depth + extra_depth);
        std::vector<double> rates;
        std::vector<std::vector<std::uint64_t>> reach(std::size_t(depth + 1));
        std::uint64_t nodes = 0;
        for (int run = 0; run < runs; ++run) {
            searcher->reset();
            search_to_depth(*searcher, b, depth);
            std::uint64_t run_nodes = 0, run_ms = 0;
            for (int d = 1; d <= depth; ++d) {
                run_nodes += searcher->iter_nodes[d];
                run_ms += searcher->iter_time[d];
                reach[std::size_t(d)].push_back(run_ms);
            }
            nodes = run_nodes;
            rates.push_back(run_ms ? double(run_nodes) / double(run_ms) * 1000.0 : 0.0);
            all_nodes += run_nodes;
            all_ms += run_ms;
        }
        const double rate = median(rates);
        all_rates.push_back(rate);
        std::printf("%-13s depth %2d  %10llu nodes  %6.2f Mnodes/s  ms to depth:", p.name, depth,
                    static_cast<unsigned long long>(nodes), rate / 1e6);
        for (int d = 1; d <= depth; ++d)
            std::printf(" %d:%llu", d, static_cast<unsigned long long>(median(reach[std::size_t(d)])));
        std::printf("\n");
    }
    std::printf("median of the positions' medians: %.2f Mnodes/s; overall %.2f Mnodes/s over %d runs\n",
                median(all_rates) / 1e6, all_ms ? double(all_nodes) / double(all_ms) / 1000.0 : 0.0, runs);
    return 0;
}
