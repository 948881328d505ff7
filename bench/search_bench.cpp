// Fixed-depth search benchmark: searches a handful of middlegame and endgame
// positions from a cleared table, several times each, and prints the nodes
// per second (node-search and quiescence nodes together) and the time to
// reach each depth, as medians over the runs. The rate is taken over the
// processor time the search used, so that time the machine gives to other
// programs does not count against it; the times to each depth are wall
// times, as the engine sees them.
//
//   search_bench [--selective] [runs] [extra depth]
//
// With --selective it benchmarks the selective search (the Selective Search
// setting), SELECTIVE_EXTRA_DEPTH plies deeper unless told otherwise: it
// reaches the default search's depths in a few milliseconds.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string_view>
#include <vector>

#include "bench/bench_positions.hpp"
#include "board/tables.hpp"
#include "notation/fen.hpp"
#include "search/search.hpp"
#include "util/platform.hpp"

namespace {

constexpr int SELECTIVE_EXTRA_DEPTH = 6;

}  // namespace

int main(int argc, char** argv) {
    const bool selective = argc > 1 && std::string_view(argv[1]) == "--selective";
    if (selective) {
        --argc;
        ++argv;
    }
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const int extra_depth = argc > 2 ? std::atoi(argv[2]) : selective ? SELECTIVE_EXTRA_DEPTH : 0;
    seed_random(5489);
    init_tables();
    auto engine = std::make_unique<Engine>();
    SearchSettings settings;
    settings.selective = selective;
    engine->set_settings(settings);

    std::vector<double> all_rates;
    std::uint64_t all_nodes = 0;
    double all_seconds = 0;
    for (const BenchPosition& p : BENCH_POSITIONS) {
        const Board b = board_from_fen_text(p.fen, false);
        const int depth = std::max(1, p.depth + extra_depth);
        std::vector<double> rates;
        std::vector<std::vector<std::uint64_t>> reach(std::size_t(depth + 1));
        std::uint64_t nodes = 0;
        for (int run = 0; run < runs; ++run) {
            engine->reset();
            const std::clock_t start = std::clock();
            search_to_depth(*engine, b, depth);
            const Engine::IterationFigures figures = engine->iteration_figures();
            const double seconds = double(std::clock() - start) / CLOCKS_PER_SEC;
            std::uint64_t run_nodes = 0, run_ms = 0;
            for (int d = 1; d <= depth; ++d) {
                run_nodes += figures.nodes[d];
                run_ms += figures.ms[d];
                reach[std::size_t(d)].push_back(run_ms);
            }
            nodes = run_nodes;
            rates.push_back(seconds > 0 ? double(run_nodes) / seconds : 0.0);
            all_nodes += run_nodes;
            all_seconds += seconds;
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
                median(all_rates) / 1e6, all_seconds > 0 ? double(all_nodes) / all_seconds / 1e6 : 0.0, runs);
    return 0;
}
