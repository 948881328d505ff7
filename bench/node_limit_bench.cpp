// How far a parallel search runs past its node limit: searches of the start
// position limited to 200000 nodes on 1, 2, 4 and 8 threads. The engine
// stops at the limit and the helpers soon after it; how soon depends on the
// threads' timing. For each thread count it prints the median and the worst
// overshoot, and for four threads whether the worst stays under the bound
// the unit test holds a quiet machine to (100000 nodes). Exit status 1 when
// it does not.
//
//   node_limit_bench [runs]

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "bench/bench_positions.hpp"
#include "board/tables.hpp"
#include "search/helper_threads.hpp"
#include "search/search.hpp"

namespace {

constexpr std::uint64_t NODE_LIMIT = 200000;
constexpr std::uint64_t OVERSHOOT_BOUND = 100000;
constexpr int BOUND_THREADS = 4;
constexpr int THREAD_COUNTS[] = {1, 2, 4, 8};

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    seed_random(5489);
    init_tables();

    const Board b = board_from_fen_text(START_FEN, false);
    bool within = true;
    std::printf("node limit %llu, %d runs: nodes over the limit\n", static_cast<unsigned long long>(NODE_LIMIT), runs);
    for (int threads : THREAD_COUNTS) {
        auto engine = std::make_unique<Engine>();
        if (!engine->set_threads(threads)) {
            std::printf("%d threads: the helpers cannot be had\n", threads);
            return 1;
        }
        std::vector<std::uint64_t> over;
        for (int run = 0; run < runs; ++run) {
            engine->reset();
            SearchLimits limits;
            limits.infinite = true;
            limits.nodes = NODE_LIMIT;
            const SearchResult result = search_and_wait(*engine, b, limits);
            const std::uint64_t nodes = result.statistics.total_nodes;
            over.push_back(nodes > NODE_LIMIT ? nodes - NODE_LIMIT : 0);
        }
        const std::uint64_t worst = *std::max_element(over.begin(), over.end());
        std::printf("%d threads: median %llu, worst %llu", threads, static_cast<unsigned long long>(median(over)),
                    static_cast<unsigned long long>(worst));
        if (threads == BOUND_THREADS) {
            const bool ok = worst < OVERSHOOT_BOUND;
            within = within && ok;
            std::printf(" (%s %llu)", ok ? "under" : "NOT under", static_cast<unsigned long long>(OVERSHOOT_BOUND));
        }
        std::printf("\n");
    }
    return within ? 0 : 1;
}
