// Parallel-search benchmark: the bench positions searched to a fixed depth
// on 1, 2, 4 and 8 threads, each search by a new engine (an empty table, a
// fresh pawn cache and noise, so that one thread's searches are the same
// every time). Within each run the thread
// counts take turns on every position, so that a change in the machine's
// load falls on all of them alike. For each position and thread count it
// prints the median time to the depth and the median nodes of all threads;
// then, for each thread count, the speed-up over one thread: position by
// position, their geometric mean, and the ratio of the summed median times.
//
//   smp_bench [runs] [extra depth] [megabytes] [thread counts...]
//
// megabytes is the hash memory of every search ("default": the start-up
// tables).
// The depth is search_bench's plus the extra depth (1 unless given; the pawn
// ending gets four times as much, its plies being cheap).

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "bench/bench_positions.hpp"
#include "board/tables.hpp"
#include "search/hash_memory.hpp"
#include "search/helper_threads.hpp"
#include "search/search.hpp"
#include "util/platform.hpp"

namespace {

constexpr int PAWN_ENDING_DEPTH_FACTOR = 4;

int depth_of(const BenchPosition& p, int extra_depth) {
    const bool cheap_plies = std::string_view(p.name) == "pawn endgame";
    return std::max(1, p.depth + extra_depth * (cheap_plies ? PAWN_ENDING_DEPTH_FACTOR : 1));
}

struct Measurements {
    std::vector<std::uint64_t> ms;
    std::vector<std::uint64_t> nodes;
};

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const int extra_depth = argc > 2 ? std::atoi(argv[2]) : 1;
    HashSizes sizes;
    if (argc > 3 && std::string_view(argv[3]) != "default") {
        const std::optional<HashSizes> wanted =
            hash_sizes_for(std::strtoull(argv[3], nullptr, 10), table_memory_limit());
        if (!wanted) {
            std::printf("%s MB: more than this machine can give\n", argv[3]);
            return 1;
        }
        sizes = *wanted;
    }
    std::vector<int> thread_counts;
    for (int i = 4; i < argc; ++i) thread_counts.push_back(std::clamp(std::atoi(argv[i]), 1, MAX_THREADS));
    if (thread_counts.empty()) thread_counts = {1, 2, 4, 8};
    if (thread_counts.front() != 1) thread_counts.insert(thread_counts.begin(), 1);
    seed_random(5489);
    init_tables();

    constexpr std::size_t POSITION_COUNT = std::size(BENCH_POSITIONS);
    std::vector<std::vector<Measurements>> results(POSITION_COUNT, std::vector<Measurements>(thread_counts.size()));
    for (int run = 0; run < runs; ++run) {
        for (std::size_t p = 0; p < POSITION_COUNT; ++p) {
            const BenchPosition& position = BENCH_POSITIONS[p];
            const Board b = board_from_fen_text(position.fen, false);
            for (std::size_t t = 0; t < thread_counts.size(); ++t) {
                auto engine = std::make_unique<Engine>();
                if (!engine->resize_tables(sizes) || !engine->set_threads(thread_counts[t])) {
                    std::printf("%d threads: the helpers cannot be had\n", thread_counts[t]);
                    return 1;
                }
                const std::uint64_t start = now_ms();
                const SearchResult result = search_to_depth(*engine, b, depth_of(position, extra_depth));
                results[p][t].ms.push_back(now_ms() - start);
                results[p][t].nodes.push_back(result.statistics.total_nodes);
            }
        }
        std::fprintf(stderr, "run %d of %d done\n", run + 1, runs);
    }

    std::printf("median of %d runs, %llu MB of hash: ms to depth / nodes of all threads\n", runs,
                static_cast<unsigned long long>(sizes.bytes() / MEGABYTE));
    std::printf("%-13s %5s", "position", "depth");
    for (int threads : thread_counts) std::printf(" %21d thr", threads);
    std::printf("\n");
    std::vector<double> log_speedup_sum(thread_counts.size(), 0.0);
    std::vector<std::uint64_t> total_ms(thread_counts.size(), 0);
    for (std::size_t p = 0; p < POSITION_COUNT; ++p) {
        const BenchPosition& position = BENCH_POSITIONS[p];
        std::printf("%-13s %5d", position.name, depth_of(position, extra_depth));
        const double one_thread_ms = double(std::max<std::uint64_t>(1, median(results[p][0].ms)));
        for (std::size_t t = 0; t < thread_counts.size(); ++t) {
            const std::uint64_t ms = median(results[p][t].ms);
            total_ms[t] += ms;
            log_speedup_sum[t] += std::log(one_thread_ms / double(std::max<std::uint64_t>(1, ms)));
            std::printf(" %8llu ms %11llu n", static_cast<unsigned long long>(ms),
                        static_cast<unsigned long long>(median(results[p][t].nodes)));
        }
        std::printf("\n");
    }
    for (std::size_t t = 1; t < thread_counts.size(); ++t) {
        std::printf(
            "%d threads: time to depth %.2fx less than 1 thread (geometric mean of the positions), %.2fx in all;",
            thread_counts[t], std::exp(log_speedup_sum[t] / double(POSITION_COUNT)),
            double(total_ms[0]) / double(std::max<std::uint64_t>(1, total_ms[t])));
        std::printf(" by position:");
        for (std::size_t p = 0; p < POSITION_COUNT; ++p)
            std::printf(" %.2f", double(std::max<std::uint64_t>(1, median(results[p][0].ms))) /
                                     double(std::max<std::uint64_t>(1, median(results[p][t].ms))));
        std::printf("\n");
    }
    return 0;
}
