#include <algorithm>
#include <cstdlib>
#include <iomanip>
#include <iostream>

#include "board/apply.hpp"
#include "eval/pawn_table.hpp"
#include "movegen/genmoves.hpp"
#include "notation/fen.hpp"
#include "notation/notation.hpp"
#include "search/search.hpp"
#include "util/platform.hpp"

namespace {

constexpr int ASPIRATION_START = 90;
constexpr int ASPIRATION_STEP = 10;
constexpr int ASPIRATION_MIN = 10;

double percent(std::uint64_t part, std::uint64_t whole) {
    return whole == 0 ? 0.0 : double(part) * 100.0 / double(whole);
}

bool has_legal_move(const Board& b) { return count_legal_moves(b) != 0; }

}  // namespace

// The first legal move in the order the search would try it; the move of
// last resort when the clock runs out before any move was scored.
Move Searcher::first_legal_move(const Board& b) {
    MoveList list;
    generate_moves(b, list);
    order_moves(b, list);
    for (Move m : list) {
        Board copy = b;
        if (apply(copy, m)) return m;
    }
    return NULL_MOVE;
}

void Searcher::print_header(const Board& b) {
    std::ostream& out = *thinking_output;
    out << (b.to_move == WHITE ? "w" : "b") << ':' << b.move_number << ':' << b.half_move_clock << '\n';
    if (output_mode == XBOARD_OUTPUT)
        out << "Ply    Eval    Time     Nodes   Principal Variation\n";
    else
        out << "Ply    Eval    Time     Nodes    QNodes   Principal Variation\n";
}

void Searcher::print_thinking_line(const Board& b, int depth, int score, const MoveList& pv) {
    std::ostream& out = *thinking_output;
    out << std::right << std::fixed;
    out << std::setw(3) << depth;
    if (score > MATE_BOUND || score < -MATE_BOUND)
        out << std::setw(2) << (score > 0 ? "+" : "-") << std::setw(4) << "Mate" << std::setw(2)
            << MATE - std::abs(score);
    else
        out << std::setw(8) << score;
    const double seconds = double(now_ms() - iteration_start) / 1000.0;
    if (output_mode == XBOARD_OUTPUT) {
        out << std::setprecision(0) << std::setw(8) << seconds * 100.0;
        out << std::setw(10) << nodes + qnodes;
    } else {
        out << std::setprecision(2) << std::setw(8) << seconds;
        out << std::setw(10) << nodes << std::setw(10) << qnodes;
    }
    out << "   ";
    Board line = b;
    for (Move m : pv) {
        out << to_san(line, m) << ' ';
        apply(line, m);
    }
    out << '\n';
}

void Searcher::print_statistics() {
    std::ostream& out = *thinking_output;
    out << std::fixed << std::setprecision(2);
    out << '\n';
    auto histogram = [&out](const char* label, const std::uint64_t(&counts)[10]) {
        std::uint64_t total = 0;
        for (std::uint64_t c : counts) total += c;
        out << label;
        for (std::uint64_t c : counts) out << percent(c, total) << "% ";
        out << '\n';
    };
    histogram("pv hist: ", pv_hist);
    histogram("qpv hist: ", qpv_hist);
    const PawnTable& pawns = pawn_table();
    out << "tt hit rate " << percent(trans_table.hits, trans_table.hits + trans_table.misses) << "%, "
        << "coll rate " << percent(trans_table.overwrites, trans_table.stores) << "%, "
        << "ph hit " << percent(pawns.hits, pawns.hits + pawns.misses) << "%, "
        << "ph coll " << percent(pawns.overwrites, pawns.stores) << "%, "
        << "asp: " << asp_count << '\n';
    out << "null: " << null_count << ", ext: " << ext_count << " rzr: " << rzr_count << ", fut: " << fut_count
        << ", xft: " << xft_count << ", lmr: " << lmr_count;
    std::uint64_t total_nodes = 0, total_time = 0;
    for (int d = 0; d < DEPTH_LIMIT; ++d) {
        total_nodes += iter_nodes[d];
        total_time += iter_time[d];
    }
    if (total_time > 0)
        out << '\n' << float(total_nodes) / float(total_time) << " knps.\n";
    else
        out << "? knps.\n";
}

// Iterative deepening with aspiration windows. Each iteration searches a
// window around the previous score that narrows from 90 to 10; a result on
// or beyond its edges is searched again with the open window. Once a mate
// has been seen, only a faster mate replaces it.
Score Searcher::iterate(const Board& b, int max_depth, MoveList& pv) {
    pv.clear();
    clear_statistics();
    aborted = false;
    const std::int64_t allotment = time_control.allotment();
    deadline = std::max<std::int64_t>(1, std::int64_t(now_ms()) + allotment);
    if (time_control.fixed_depth > 0 && time_control.fixed_depth < max_depth) max_depth = time_control.fixed_depth;
    max_depth = std::min(max_depth, DEPTH_LIMIT - 1);
    if (post) print_header(b);

#ifndef NDEBUG
    const RepetitionTable rt_before = rt;
#endif
    Score prev = 0;
    bool mate_found = false;
    int mate_magnitude = 0;
    int half_width = ASPIRATION_START;
    for (int d = 1; d <= max_depth; ++d) {
        MoveList iteration_pv;
        nodes = qnodes = 0;
        iteration_start = now_ms();
        root_best = NULL_MOVE;
        root_best_score = 0;

        const int w = std::max(ASPIRATION_MIN, half_width);
        const Score low = Score(prev - w), high = Score(prev + w);
        Score v = search(b, d, 0, iteration_pv, low, high, false);
        if (low < v && v < high) {
            ++asp_count;
        } else {
            iteration_pv.clear();
            v = search(b, d, 0, iteration_pv, Score(-INFINITE_SCORE), Score(INFINITE_SCORE), false);
        }
        iter_nodes[d] = nodes + qnodes;
        iter_time[d] = now_ms() - iteration_start;

        if (aborted) {
            if (d > 1) break;
            // The clock ran out in the first iteration: play the best root
            // move scored so far, or else the first legal one.
            if (iteration_pv.empty() || root_best == NULL_MOVE || iteration_pv.at(0) != root_best) {
                iteration_pv.clear();
                const Move fallback = root_best != NULL_MOVE ? root_best : first_legal_move(b);
                if (fallback == NULL_MOVE) break;
                iteration_pv.push(fallback);
            }
            v = root_best != NULL_MOVE ? root_best_score : Score(0);
            pv = iteration_pv;
            prev = v;
            if (post) print_thinking_line(b, d, v, pv);
            break;
        }

        half_width -= ASPIRATION_STEP;
        const int magnitude = std::abs(int(v));
        if (mate_found && magnitude <= mate_magnitude) continue;
        if (magnitude > MATE_BOUND) {
            mate_found = true;
            mate_magnitude = std::max(mate_magnitude, magnitude);
        }
        if (iteration_pv.empty()) {
            std::cerr << to_fen(b) << '\n'
                      << nodes << '\n'
                      << qnodes << '\n'
                      << d << '\n'
                      << prev << '\n'
                      << v << '\n'
                      << now_ms() << '\n'
                      << int(aborted) << '\n'
                      << deadline << '\n'
                      << int(mate_found) << '\n';
            assert(!"empty principal variation");
            break;
        }
        pv = iteration_pv;
        if (post) print_thinking_line(b, d, v, pv);
        prev = v;
    }
    if (pv.empty()) {
        const Move fallback = first_legal_move(b);
        if (fallback != NULL_MOVE) pv.push(fallback);
    }
    if (post) print_statistics();
    assert(rt == rt_before);
    return prev;
}

Move Searcher::choose_move(const Board& b) {
    const std::uint64_t start = now_ms();
    assert(!rt.is_triple_rep(b));
    if (!has_legal_move(b)) return NULL_MOVE;
    MoveList pv;
    iterate(b, DEPTH_LIMIT - 1, pv);
    time_control.charge(now_ms() - start);
    return pv.empty() ? NULL_MOVE : pv.at(0);
}

Move Searcher::analyze(const Board& b, int depth) {
    if (!has_legal_move(b)) return NULL_MOVE;
    MoveList pv;
    iterate(b, std::clamp(depth, 1, DEPTH_LIMIT), pv);
    return pv.empty() ? NULL_MOVE : pv.at(0);
}
