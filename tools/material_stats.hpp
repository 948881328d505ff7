#pragma once

#include <cstdint>
#include <iosfwd>
#include <map>
#include <string>

#include "tools/pgn_reader.hpp"

// Counts by key; a key never added reads as 0.
class Histogram {
  public:
    void add(std::int64_t key) { counts[key] += 1; }
    double get(std::int64_t key) const;

    // Replaces every count by its Good-Turing estimate (Gale and Sampson's
    // simple variant: a log-linear fit of the frequencies of frequencies).
    void smooth();

    const std::map<std::int64_t, double>& entries() const { return counts; }

  private:
    std::map<std::int64_t, double> counts;
};

// Material balances sampled in quiet stretches of decisive games: wins holds
// the balance of the side that went on to win, losses that of the loser.
struct MaterialStats {
    Histogram wins;
    Histogram losses;

    // Samples every decisive game of the open reader, each replayed from the
    // position its moves were read in.
    void gather(PgnReader& reader);

    // Samples one game; a position is sampled when the four moves before it
    // and the move played from it are all quiet.
    void sample_game(const Board& start, const PgnGame& game);

    // Smooths both histograms and prints the win ratio of each balance from
    // -200 to 200 that has one.
    void print(std::ostream& out);
};

// GENMSTATS: gathers the games of path and prints the ratios to out, the
// games' parse errors to on_error. False, with nothing printed, for a file
// that cannot be opened.
bool generate_material_stats(const std::string& path, std::ostream& out, const PgnErrorReport& on_error = {});
