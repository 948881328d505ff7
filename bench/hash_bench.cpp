// Hash-size benchmark: the rook-ending and middlegame positions searched to
// depth 13 and 12 with the start-up tables and with other budgets of hash
// memory, from cleared tables, several times each. For each budget and
// position it prints the nodes searched up to each depth from 10 on (the
// same every run: the keys come from a fixed seed), the time to reach each
// of those depths (median of the runs) and the transposition table's hit and
// overwrite rates over the whole search.
//
//   hash_bench [runs] [budget...]      budget: megabytes, or "default"
//
// The budgets default to: default 64 256 1024. Run one budget per process to
// measure several at once.

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_positions.hpp"
#include "board/tables.hpp"
#include "search/hash_memory.hpp"
#include "search/search.hpp"

namespace {

constexpr int FIRST_DEPTH_SHOWN = 10;

struct HashBenchPosition {
    const char* name;
    int depth;
};

constexpr HashBenchPosition POSITIONS[] = {{"rook endgame", 13}, {"middlegame", 12}};

double percent(std::uint64_t part, std::uint64_t whole) { return whole ? 100.0 * double(part) / double(whole) : 0.0; }

void run_position(Engine& engine, const HashBenchPosition& position, int runs) {
    const Board b = board_from_fen_text(bench_position(position.name).fen, false);
    const int depth = position.depth;
    std::vector<std::vector<std::uint64_t>> reach(std::size_t(depth + 1));
    std::vector<std::uint64_t> nodes(std::size_t(depth + 1));
    TransTableCounters table;
    for (int run = 0; run < runs; ++run) {
        engine.reset();
        table = search_to_depth(engine, b, depth).statistics.table;
        const Engine::IterationFigures figures = engine.iteration_figures();
        std::uint64_t run_nodes = 0, run_ms = 0;
        for (int d = 1; d <= depth; ++d) {
            run_nodes += figures.nodes[d];
            run_ms += figures.ms[d];
            nodes[std::size_t(d)] = run_nodes;
            reach[std::size_t(d)].push_back(run_ms);
        }
    }
    const TransTableCounters& tt = table;
    std::printf("  %-13s tt hit %5.2f%%, overwrite %5.2f%%\n", position.name, percent(tt.hits, tt.hits + tt.misses),
                percent(tt.overwrites, tt.stores));
    for (int d = FIRST_DEPTH_SHOWN; d <= depth; ++d)
        std::printf("    depth %2d  %11llu nodes  %9llu ms\n", d,
                    static_cast<unsigned long long>(nodes[std::size_t(d)]),
                    static_cast<unsigned long long>(median(reach[std::size_t(d)])));
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    std::vector<std::string> budgets(argv + std::min(argc, 2), argv + argc);
    if (budgets.empty()) budgets = {"default", "64", "256", "1024"};
    seed_random(5489);
    init_tables();
    auto engine = std::make_unique<Engine>();

    for (const std::string& budget : budgets) {
        HashSizes sizes;
        if (budget != "default") {
            const std::optional<HashSizes> wanted =
                hash_sizes_for(std::strtoull(budget.c_str(), nullptr, 10), table_memory_limit());
            if (!wanted) {
                std::printf("%s MB: more than this machine can give\n", budget.c_str());
                continue;
            }
            sizes = *wanted;
        }
        if (!engine->resize_tables(sizes)) {
            std::printf("%s MB: the tables cannot be allocated\n", budget.c_str());
            continue;
        }
        std::printf(
            "%s (%llu MB): transposition table %llu slots, pawn tables %llu slots a colour; median of %d runs\n",
            budget.c_str(), static_cast<unsigned long long>(sizes.bytes() / MEGABYTE),
            static_cast<unsigned long long>(sizes.trans_table_slots),
            static_cast<unsigned long long>(sizes.pawn_table_slots), runs);
        for (const HashBenchPosition& position : POSITIONS) run_position(*engine, position, runs);
    }
    return 0;
}
