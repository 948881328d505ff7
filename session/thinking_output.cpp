/*
 * Turns a search's reports into text: a header for the root position, a line per iteration and a
 * block of statistics. The columns of thinking_line have to stay in step with those named by
 * thinking_header, and both pick their layout by output_mode.
 */
#include "session/thinking_output.hpp"

#include <cstdlib>
#include <iomanip>
#include <sstream>

#include "board/apply.hpp"
#include "notation/notation.hpp"
#include "search/search.hpp"

namespace {

// A whole of zero gives 0, so unused counters print as 0% instead of dividing by zero.
double percent(std::uint64_t part, std::uint64_t whole) {
    return whole == 0 ? 0.0 : double(part) * 100.0 / double(whole);
}

// The decimals come from the format the caller has set on the stream. Counts of 1, 3 and eight
// zeros give 25%, 75% and eight times 0%.
void histogram(std::ostream& out, const char* label, const std::uint64_t (&counts)[10]) {
    std::uint64_t total = 0;
    for (std::uint64_t c : counts) total += c;
    out << label;
    for (std::uint64_t c : counts) out << percent(c, total) << "% ";
    out << '\n';
}

// A mate score: the console counts the plies to mate; an interface reads a
// number only, 100000 + N for a mate in N moves and -100000 - N for being
// mated in N, as the xboard protocol asks.
std::string mate_score(int score, int output_mode) {
    std::ostringstream out;
    if (output_mode == XBOARD_OUTPUT) {
        constexpr int XBOARD_MATE = 100000;
        // Plies to mate, rounded up to moves: mating in 3 plies gives (3 + 1) / 2 = 2, shown as
        // 100002, and being mated in 4 gives 5 / 2 = 2, shown as -100002.
        const int moves = (MATE - std::abs(score) + 1) / 2;
        out << std::setw(8) << (score > 0 ? XBOARD_MATE + moves : -XBOARD_MATE - moves);
    } else {
        // Widths 2, 4 and 2 add up to the 8 columns of an ordinary score, so the later columns
        // stay aligned.
        out << std::setw(2) << (score > 0 ? "+" : "-") << std::setw(4) << "Mate" << std::setw(2)
            << MATE - std::abs(score);
    }
    return out.str();
}

}  // namespace

std::string thinking_header(const Board& root, int output_mode) {
    std::ostringstream out;
    out << (root.to_move == WHITE ? "w" : "b") << ':' << root.move_number << ':' << root.half_move_clock << '\n';
    if (output_mode == XBOARD_OUTPUT)
        out << "Ply    Eval    Time     Nodes   Principal Variation\n";
    else
        out << "Ply    Eval    Time     Nodes    QNodes   Principal Variation\n";
    return out.str();
}

std::string thinking_line(const Board& root, const IterationReport& report, int output_mode) {
    std::ostringstream out;
    out << std::right << std::fixed;
    out << std::setw(3) << report.depth;
    const int score = report.score;
    if (score > MATE_BOUND || score < -MATE_BOUND)
        out << mate_score(score, output_mode);
    else
        out << std::setw(8) << score;
    const double seconds = double(report.elapsed_ms) / 1000.0;
    if (output_mode == XBOARD_OUTPUT) {
        // Whole centiseconds here: 1230 ms is 1.23 s and prints as 123, where the console shows
        // 1.23.
        out << std::setprecision(0) << std::setw(8) << seconds * 100.0;
        out << std::setw(10) << report.nodes + report.qnodes;
    } else {
        out << std::setprecision(2) << std::setw(8) << seconds;
        out << std::setw(10) << report.nodes << std::setw(10) << report.qnodes;
    }
    out << "   ";
    // to_san reads a move in the position it is played from, so each move is written first and
    // then applied to this copy; the root stays unchanged.
    Board line = root;
    for (Move m : report.pv) {
        out << to_san(line, m) << ' ';
        apply(line, m);
    }
    out << '\n';
    return out.str();
}

std::string statistics_block(const SearchStatistics& s) {
    std::ostringstream out;
    out << std::fixed << std::setprecision(2);
    out << '\n';
    histogram(out, "pv hist: ", s.pv_hist);
    histogram(out, "qpv hist: ", s.qpv_hist);
    out << "tt hit rate " << percent(s.table.hits, s.table.hits + s.table.misses) << "%, "
        << "coll rate " << percent(s.table.overwrites, s.table.stores) << "%, "
        << "ph hit " << percent(s.pawns.hits, s.pawns.hits + s.pawns.misses) << "%, "
        << "ph coll " << percent(s.pawns.overwrites, s.pawns.stores) << "%, "
        << "asp: " << s.asp_count << '\n';
    out << "null: " << s.null_count << ", ext: " << s.ext_count << " rzr: " << s.rzr_count << ", fut: " << s.fut_count
        << ", xft: " << s.xft_count << ", lmr: " << s.lmr_count;
    // Nodes per millisecond equal thousands of nodes per second: 500000 nodes in 250 ms give
    // 2000.00. The test avoids dividing by a zero time.
    if (s.total_ms > 0)
        out << '\n' << float(s.total_nodes) / float(s.total_ms) << " knps.\n";
    else
        out << "? knps.\n";
    return out.str();
}
