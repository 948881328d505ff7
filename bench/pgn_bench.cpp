// Reads a large PGN file (the real fixtures repeated) and prints games per
// second for plain reading (DUMPPGN's work), GENPSQ's gathering and
// GENMSTATS's gathering, next to the cost of only generating and applying
// the same moves.
//
//   pgn_bench [copies] [pgn files...]
//
// Without files it uses the xboard and match-runner fixtures.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "board/apply.hpp"
#include "board/tables.hpp"
#include "movegen/genmoves.hpp"
#include "tools/material_stats.hpp"
#include "tools/pgn_reader.hpp"
#include "tools/psq_generator.hpp"

#ifndef _WIN32
#include <sys/resource.h>
#endif

namespace {

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

long peak_memory_kb() {
#ifndef _WIN32
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
#else
    return 0;
#endif
}

void report(const char* what, long games, double seconds) {
    std::printf("%-34s %8ld games %8.3f s %10.0f games/s   peak memory %ld KiB\n", what, games, seconds,
                double(games) / seconds, peak_memory_kb());
}

std::string build_large_file(const std::vector<std::string>& sources, int copies) {
    std::string text;
    for (const std::string& source : sources) {
        std::ifstream in(source, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "Cannot open %s\n", source.c_str());
            std::exit(1);
        }
        std::ostringstream content;
        content << in.rdbuf();
        text += content.str() + "\n";
    }
    const std::string path = (std::filesystem::temp_directory_path() / "tarvold_pgn_bench.pgn").string();
    std::ofstream out(path, std::ios::binary);
    for (int i = 0; i < copies; ++i) out << text;
    return path;
}

long read_all(const std::string& path) {
    PgnReader reader;
    reader.open(path);
    PgnGame game;
    long games = 0;
    for (reader.read_game(game); reader.status != READ_END; reader.read_game(game)) ++games;
    return games;
}

// The floor for reading: generating the moves of each position and applying
// the game's move, with the games already in memory.
long generate_and_apply(const std::string& path, long limit, double& seconds) {
    PgnReader reader;
    reader.open(path);
    std::vector<std::pair<Board, std::vector<Move>>> games;
    PgnGame game;
    for (reader.read_game(game); reader.status != READ_END && long(games.size()) < limit; reader.read_game(game))
        games.emplace_back(reader.start_board, game.moves);
    const auto start = std::chrono::steady_clock::now();
    std::size_t generated = 0;
    for (const auto& [first, moves] : games) {
        Board b = first;
        for (Move m : moves) {
            MoveList list;
            generate_moves(b, list);
            generated += list.count;
            apply(b, m);
        }
    }
    seconds = seconds_since(start);
    if (generated == 0) std::printf("no moves\n");
    return long(games.size());
}

}  // namespace

int main(int argc, char** argv) {
    seed_random(5489);
    init_tables();
    const int copies = argc > 1 ? std::atoi(argv[1]) : 200;
    std::vector<std::string> sources;
    for (int i = 2; i < argc; ++i) sources.push_back(argv[i]);
    if (sources.empty()) {
        sources.push_back(std::string(BENCH_DATA_DIR) + "/xboard-games.pgn");
        sources.push_back(std::string(BENCH_DATA_DIR) + "/mixed-games.pgn");
    }
    const std::string path = build_large_file(sources, copies);
    std::printf("%s: %ld bytes\n", path.c_str(), long(std::filesystem::file_size(path)));

    auto start = std::chrono::steady_clock::now();
    const long games = read_all(path);
    report("reading (DUMPPGN)", games, seconds_since(start));

    start = std::chrono::steady_clock::now();
    auto psq = std::make_unique<PsqStats>();
    psq->reader.open(path);
    psq->gather();
    std::ostringstream table;
    psq->print(table);
    report("GENPSQ", games, seconds_since(start));

    start = std::chrono::steady_clock::now();
    PgnReader reader;
    reader.open(path);
    MaterialStats stats;
    stats.gather(reader);
    std::ostringstream ratios;
    stats.print(ratios);
    report("GENMSTATS", games, seconds_since(start));

    double seconds = 0;
    const long in_memory = generate_and_apply(path, 20000, seconds);
    report("generate and apply only (floor)", in_memory, seconds);

    std::filesystem::remove(path);
    return 0;
}
