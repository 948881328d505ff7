// The selective search's iterative deepening: the Searcher's loop when the
// Selective Search setting is on.

#include <algorithm>
#include <cstdlib>

#include "search/driver.hpp"
#include "search/engine.hpp"
#include "util/platform.hpp"

namespace {

// The aspiration window's first half width, from this depth on; it widens
// by half again after each failure, and opens fully past the last step.
constexpr int ASPIRATION_DEPTH = 4;
constexpr int ASPIRATION_START = 20;
constexpr int ASPIRATION_OPEN = 1000;

// No iteration starts past this share (per cent) of the soft limit: it
// would not end before the limit.
constexpr int NEW_ITERATION_PERCENT = 70;

// The soft limit, in per cent, by how many iterations in a row the best move
// stayed: a move that keeps changing gets more time, a settled one less.
constexpr int STABILITY_PERCENT[] = {150, 120, 100, 85, 70};
// A score this far below the last iteration's buys more time.
constexpr int SCORE_DROP = 30;
constexpr int SCORE_DROP_PERCENT = 140;

}  // namespace

// One window at a time around the line's last score, widened step by step
// on the side that failed, each failure reported before the search again.
Score Searcher::search_selective_line(const Board& b, int depth, int line, Score centre, const MoveList& previous,
                                      MoveList& line_pv) {
    const MoveList allowed = root_moves_left(b);
    int delta = ASPIRATION_START;
    int low = -INFINITE_SCORE, high = INFINITE_SCORE;
    if (depth >= ASPIRATION_DEPTH && std::abs(int(centre)) < MATE_BOUND) {
        low = std::max(centre - delta, -INFINITE_SCORE);
        high = std::min(centre + delta, INFINITE_SCORE);
    }
    Score v = 0;
    for (;;) {
        v = selective->search_root(b, depth, Score(low), Score(high), allowed, line_pv);
        if (tree.aborted) break;
        if (v <= low && low > -INFINITE_SCORE) {
            report_bound(b, depth, line, v, UPPER, previous, line_pv);
            high = (low + high) / 2;
            low = delta > ASPIRATION_OPEN ? -INFINITE_SCORE : std::max(int(v) - delta, -INFINITE_SCORE);
        } else if (v >= high && high < INFINITE_SCORE) {
            report_bound(b, depth, line, v, LOWER, previous, line_pv);
            high = delta > ASPIRATION_OPEN ? INFINITE_SCORE : std::min(int(v) + delta, INFINITE_SCORE);
        } else {
            break;
        }
        delta += delta / 2;
    }
    if (low < v && v < high) ++tree.counters.asp_count;
    return v;
}

// Once a mate has been seen, only a faster one replaces it. The main worker
// stops at the soft limit as line 1's stability and score stretch or shrink
// it, never past the hard one. With several lines each iteration searches
// the root once a line, as the default search does (search_lines).
Score Searcher::iterate_selective(const Board& b, int max_depth, MoveList& pv) {
    const std::uint64_t start = begin_search(pv);
    selective->new_search();
    const std::int64_t hard = limits.hard_ms > 0 ? limits.hard_ms : limits.time_ms;
    deadline = limits.infinite ? 0 : std::uint64_t(std::max<std::int64_t>(1, std::int64_t(start) + hard));
    const std::int64_t soft = limits.infinite || limits.hard_ms <= 0 ? 0 : limits.soft_ms;
    max_depth = std::min(max_depth, DEPTH_LIMIT - 1);
    start_lines(b);

    Score prev = 0;
    bool mate_found = false;
    int mate_magnitude = 0;
    int stable = 0;
    for (int d = 1; d <= max_depth; ++d) {
        if (d < max_depth && skips_iteration(number, d)) continue;
        tree.nodes = tree.qnodes = 0;
        if (d > 1) {
            check_time();
            if (tree.aborted) break;
        }
        begin_iteration(d);

        Score v = 0;
        MoveList first_pv;
        const int found = search_lines(b, d, prev, pv, 0, v, first_pv);
        count_iteration(d);

        if (tree.aborted && found == 0) {
            // The clock ran out in the first line. A root move that beat the
            // first one searched at this depth is the better move, unless a
            // mate is in hand already; its score is a lower bound when the
            // move has only failed high so far. In the first iteration the
            // best move scored so far is played, or else the first legal one.
            const bool improved = tree.root_best != NULL_MOVE && !mate_found && lines_searched == 1 &&
                                  (pv.empty() || tree.root_best != pv.at(0));
            if (d > 1 && !improved) break;
            MoveList iteration_pv = first_pv;
            const Move fallback = tree.root_best != NULL_MOVE ? tree.root_best : first_legal_move(b);
            if (fallback == NULL_MOVE) break;
            if (iteration_pv.empty() || iteration_pv.at(0) != fallback) {
                iteration_pv.clear();
                iteration_pv.push(fallback);
            }
            v = tree.root_best != NULL_MOVE ? tree.root_best_score : Score(0);
            pv = iteration_pv;
            prev = v;
            accepted_depth = d;
            report_iteration(b, d, v, pv, d == 1 || selective->root_best_failed_high());
            break;
        }

        sort_lines(found);
        v = lines[0].score;
        const int magnitude = std::abs(int(v));
        if (mate_found && magnitude <= mate_magnitude) {
            if (tree.aborted) break;
            continue;
        }
        if (magnitude > MATE_BOUND) {
            mate_found = true;
            mate_magnitude = std::max(mate_magnitude, magnitude);
        }
        if (lines[0].pv.empty()) break;
        const bool same_move = !pv.empty() && pv.at(0) == lines[0].pv.at(0);
        stable = same_move ? stable + 1 : 0;
        const bool dropped = d > 1 && int(v) < int(prev) - SCORE_DROP;
        pv = lines[0].pv;
        accepted_depth = d;
        report_lines(b, d, found);
        keep_complete_lines(found);
        prev = v;
        for (int k = 1; k < found; ++k) line_centres[std::size_t(k)] = lines[std::size_t(k)].score;
        // An interrupted line ends the search with the lines before it.
        if (tree.aborted) break;

        if (number == 0 && soft > 0) {
            const int last = int(std::size(STABILITY_PERCENT)) - 1;
            std::int64_t target = soft * STABILITY_PERCENT[std::min(stable, last)] / 100;
            if (dropped) target = target * SCORE_DROP_PERCENT / 100;
            target = std::min(target, hard);
            const std::int64_t elapsed = std::int64_t(now_ms() - start);
            if (elapsed >= target * NEW_ITERATION_PERCENT / 100) break;
        }
    }
    if (pv.empty()) {
        const Move fallback = first_legal_move(b);
        if (fallback != NULL_MOVE) pv.push(fallback);
    }
    return prev;
}
