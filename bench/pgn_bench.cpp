// Reads a large PGN file (the real fixtures repeated) and prints games per
// second for plain reading (DUMPPGN's work), GENPSQ's gathering and
// GENMSTATS's gathering, next to the cost of only generating and applying
// the same moves.
//
//   pgn_bench [copies] [pgn files...]
//
// Without files it uses the xboard and match-runner fixtures. The games,
// positions and samples of the large file must be those of one copy times
// the number of copies (and, for the fixtures, their known game count); a
// wrong count is reported and the benchmark exits with status 1.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <random>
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

// The games of the two default fixtures, once.
constexpr long FIXTURE_GAMES = 242;

// GENPSQ's total grows by this much per position.
constexpr double PSQ_WEIGHT_PER_POSITION = 14;

[[noreturn]] void fail(const std::string& message) {
    std::fprintf(stderr, "pgn_bench: %s\n", message.c_str());
    std::exit(1);
}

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

std::string read_sources(const std::vector<std::string>& sources) {
    std::string text;
    for (const std::string& source : sources) {
        std::ifstream in(source, std::ios::binary);
        if (!in) fail("cannot open " + source);
        std::ostringstream content;
        content << in.rdbuf();
        text += content.str() + "\n";
    }
    return text;
}

// A file of its own in the temporary folder, created exclusively so that
// two benchmarks running at once never share one; removed at the end.
class BenchFile {
  public:
    BenchFile() {
        std::random_device random;
        for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
            const std::string name = "tarvold_pgn_bench_" + std::to_string(random()) + ".pgn";
            const std::string candidate = (std::filesystem::temp_directory_path() / name).string();
            if (std::FILE* f = std::fopen(candidate.c_str(), "wbx")) {
                std::fclose(f);
                path_ = candidate;
            }
        }
        if (path_.empty()) fail("cannot create a file in " + std::filesystem::temp_directory_path().string());
    }
    BenchFile(const BenchFile&) = delete;
    BenchFile& operator=(const BenchFile&) = delete;
    ~BenchFile() { std::filesystem::remove(path_); }

    void write(const std::string& text, int copies) const {
        std::ofstream out(path_, std::ios::binary | std::ios::trunc);
        for (int i = 0; i < copies && out; ++i) out << text;
        if (!out.flush()) fail("cannot write " + path_);
    }

    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

void open_or_fail(PgnReader& reader, const std::string& path) {
    if (!reader.open(path)) fail("cannot open " + path);
}

// What each pass got through: the figures the copies must multiply.
struct Counts {
    long games = 0;
    long psq_positions = 0;
    long samples = 0;
    long applied_games = 0;
};

long read_all(const std::string& path) {
    PgnReader reader;
    open_or_fail(reader, path);
    PgnGame game;
    long games = 0;
    for (reader.read_game(game); reader.status != READ_END; reader.read_game(game)) ++games;
    return games;
}

long histogram_total(const Histogram& h) {
    double total = 0;
    for (const auto& [key, count] : h.entries()) total += count;
    return long(total);
}

// The floor for reading: generating the moves of each position and applying
// the game's move, with the games already in memory.
long generate_and_apply(const std::string& path, long limit, double& seconds) {
    PgnReader reader;
    open_or_fail(reader, path);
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
            if (!apply(b, m)) fail("a move the reader accepted is illegal");
        }
    }
    seconds = seconds_since(start);
    if (generated == 0) fail("no moves generated");
    return long(games.size());
}

// Every pass over the file at path, timed and reported when asked.
Counts run_passes(const std::string& path, long apply_limit, bool print) {
    Counts counts;
    auto start = std::chrono::steady_clock::now();
    counts.games = read_all(path);
    if (print) report("reading (DUMPPGN)", counts.games, seconds_since(start));

    start = std::chrono::steady_clock::now();
    auto psq = std::make_unique<PsqStats>();
    open_or_fail(psq->reader, path);
    psq->gather();
    std::ostringstream table;
    psq->print(table);
    counts.psq_positions = long(psq->total / PSQ_WEIGHT_PER_POSITION);
    if (print) report("GENPSQ", counts.games, seconds_since(start));

    start = std::chrono::steady_clock::now();
    PgnReader reader;
    open_or_fail(reader, path);
    MaterialStats stats;
    stats.gather(reader);
    counts.samples = histogram_total(stats.wins);
    std::ostringstream ratios;
    stats.print(ratios);
    if (print) report("GENMSTATS", counts.games, seconds_since(start));

    double seconds = 0;
    counts.applied_games = generate_and_apply(path, apply_limit, seconds);
    if (print) report("generate and apply only (floor)", counts.applied_games, seconds);
    return counts;
}

void check_count(const char* what, long got, long expected) {
    if (got != expected)
        fail(std::string("wrong count of ") + what + ": " + std::to_string(got) + ", expected " +
             std::to_string(expected));
}

}  // namespace

int main(int argc, char** argv) {
    seed_random(5489);
    init_tables();
    const int copies = argc > 1 ? std::atoi(argv[1]) : 200;
    if (copies < 1) fail("the number of copies must be at least 1");
    std::vector<std::string> sources;
    for (int i = 2; i < argc; ++i) sources.push_back(argv[i]);
    const bool fixtures = sources.empty();
    if (fixtures) {
        sources.push_back(std::string(BENCH_DATA_DIR) + "/xboard-games.pgn");
        sources.push_back(std::string(BENCH_DATA_DIR) + "/mixed-games.pgn");
    }
    const std::string text = read_sources(sources);
    const BenchFile file;
    constexpr long APPLY_LIMIT = 20000;

    file.write(text, 1);
    const Counts once = run_passes(file.path(), APPLY_LIMIT, false);
    if (fixtures) check_count("games in the fixtures", once.games, FIXTURE_GAMES);

    file.write(text, copies);
    std::printf("%s: %ld bytes\n", file.path().c_str(), long(std::filesystem::file_size(file.path())));
    const Counts all = run_passes(file.path(), APPLY_LIMIT, true);
    check_count("games", all.games, once.games * copies);
    check_count("GENPSQ positions", all.psq_positions, once.psq_positions * copies);
    check_count("GENMSTATS samples", all.samples, once.samples * copies);
    check_count("games generated and applied", all.applied_games, std::min(APPLY_LIMIT, once.games * copies));
    return 0;
}
