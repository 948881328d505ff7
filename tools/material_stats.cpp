#include "tools/material_stats.hpp"

#include <cmath>
#include <iomanip>
#include <limits>
#include <ostream>
#include <vector>

#include "board/apply.hpp"

namespace {

// Samples start after this many quiet moves in a row (the move from the
// sampled position included).
constexpr int QUIET_RUN = 5;

constexpr int LOWEST_BALANCE = -200;
constexpr int HIGHEST_BALANCE = 200;

}  // namespace

double Histogram::get(std::int64_t key) const {
    const auto found = counts.find(key);
    return found == counts.end() ? 0 : found->second;
}

void Histogram::smooth() {
    // Frequencies of frequencies; nearbyint rounds halves to even.
    Histogram frequencies;
    for (const auto& [key, count] : counts) frequencies.add(std::int64_t(std::nearbyint(count)));

    // Averaging each frequency over the gap to its neighbours (Z) keeps the
    // sparse high frequencies from pulling the fit down.
    std::vector<std::int64_t> r;
    std::vector<double> z;
    for (const auto& [key, count] : frequencies.counts) {
        r.push_back(key);
        z.push_back(count);
    }
    const std::size_t k = r.size();

    // With one frequency every point of the fit is the same point: the line
    // has no slope (0 / 0) and no count gets an estimate. Said outright, not
    // left to the rounding of log(r) - mean, which differs between builds.
    if (k < 2) {
        for (auto& entry : counts) entry.second = std::numeric_limits<double>::quiet_NaN();
        return;
    }
    std::vector<double> averaged(k);
    averaged[0] = z[0] / double(r[1] - r[0]);
    for (std::size_t j = 1; j + 1 < k; ++j) averaged[j] = 2 * z[j] / double(r[j + 1] - r[j - 1]);
    averaged[k - 1] = z[k - 1] / double(r[k - 1] - r[k - 2]);
    z = averaged;

    // Least squares over (ln r, ln Z).
    double mean_x = 0, mean_y = 0;
    for (std::size_t j = 0; j < k; ++j) {
        mean_x += std::log(double(r[j]));
        mean_y += std::log(z[j]);
    }
    mean_x /= double(k);
    mean_y /= double(k);
    double covariance = 0, variance = 0;
    for (std::size_t j = 0; j < k; ++j) {
        const double dx = std::log(double(r[j])) - mean_x;
        covariance += dx * (std::log(z[j]) - mean_y);
        variance += dx * dx;
    }
    const double slope = covariance / variance;

    for (auto& entry : counts) entry.second *= std::pow(1 + 1 / entry.second, slope + 1);
}

void MaterialStats::sample_game(const Board& start, const PgnGame& game) {
    if (game.result != RESULT_WHITE_WON && game.result != RESULT_BLACK_WON) return;
    Board b = start;
    int quiet = 0;
    for (Move m : game.moves) {
        if (m.is_capture()) {
            quiet = 0;
        } else if (++quiet >= QUIET_RUN) {
            const std::int16_t balance = std::int16_t(b.material[WHITE] - b.material[BLACK]);
            const std::int64_t winner_balance = game.result == RESULT_WHITE_WON ? balance : -balance;
            wins.add(winner_balance);
            losses.add(-winner_balance);
        }
        if (!apply(b, m)) return;
    }
}

void MaterialStats::gather(PgnReader& reader) {
    PgnGame game;
    for (reader.read_game(game); reader.status != READ_END; reader.read_game(game))
        if (!game.moves.empty()) sample_game(reader.start_board, game);
}

void MaterialStats::print(std::ostream& out) {
    wins.smooth();
    losses.smooth();
    out << std::fixed << std::setprecision(4);
    for (int i = LOWEST_BALANCE; i <= HIGHEST_BALANCE; ++i) {
        // A count without an estimate is not a number and fails both tests.
        const double w = wins.get(i), l = losses.get(i);
        if (w + l > 0 && w > 0) out << std::setw(10) << i << std::setw(10) << w / (w + l) << std::endl;
    }
}

bool generate_material_stats(const std::string& path, std::ostream& out, const PgnErrorReport& on_error) {
    PgnReader reader;
    if (!reader.open(path)) return false;
    reader.on_error = on_error;
    MaterialStats stats;
    stats.gather(reader);
    stats.print(out);
    reader.close();
    return true;
}
