#include "search/driver.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "board/apply.hpp"
#include "movegen/genmoves.hpp"
#include "notation/fen.hpp"
#include "search/engine.hpp"
#include "util/invariant.hpp"
#include "util/platform.hpp"

namespace {

constexpr int ASPIRATION_START = 90;
constexpr int ASPIRATION_STEP = 10;
constexpr int ASPIRATION_MIN = 10;

// Progress goes out once the search has run this long, and the count of
// nodes about this often.
constexpr std::uint64_t PROGRESS_AFTER_MS = 1000;
constexpr std::uint64_t PROGRESS_EVERY_MS = 1000;

}  // namespace

Searcher::Searcher(Engine& owner, std::size_t pawn_slots, int worker_number)
    : engine(owner),
      trans_table(*owner.table),
      evaluation(new EvalState{PawnTable(pawn_slots), EvalNoise{}}),
      tree(*this, trans_table, *evaluation),
      selective(new SelectiveSearch(*this, tree, trans_table, *evaluation)),
      number(worker_number),
      lines(worker_number == 0 ? MAX_MULTIPV : 1),
      line_centres(lines.size(), Score(0)) {
    clear_statistics();
}

void Searcher::clear_statistics() {
    tree.clear();
    std::memset(iter_nodes, 0, sizeof iter_nodes);
    std::memset(iter_time, 0, sizeof iter_time);
}

void Searcher::reset() {
    clear_statistics();
    selective->clear();
    tree.rt.clear();
    deadline = 0;
    accepted_depth = 0;
    tree.aborted = false;
}

void Searcher::prepare(const RepetitionTable& game_history, const SearchLimits& search_limits,
                       const SearchSettings& search_settings, const SearchListener* search_listener) {
    tree.rt = game_history;
    limits = search_limits;
    settings = search_settings;
    listener = search_listener;
}

// The clock is read only here, every 64 nodes, so a stop request costs the
// search one relaxed load at the same places. The node limit counts the
// other workers' nodes too. A helper also stops once the main worker's
// search is over.
void Searcher::check_time() {
    const std::uint64_t now = now_ms();
    if (deadline != 0 && now >= deadline) tree.aborted = true;
    const std::uint64_t late = engine.late_deadline.load(std::memory_order_relaxed);
    if (late != 0 && now >= late) tree.aborted = true;
    if (limits.nodes != 0) {
        const NodeCounts others = engine.nodes_besides(number);
        if (completed_nodes + tree.nodes + tree.qnodes + others.nodes + others.qnodes >= limits.nodes)
            tree.aborted = true;
    }
    if (engine.stop_requested.load(std::memory_order_relaxed)) tree.aborted = true;
    if (number != 0 && engine.helpers_stop.load(std::memory_order_relaxed)) tree.aborted = true;
    // A helper's line of the last depth makes the other searches there
    // unneeded; the first iteration always completes. Several lines are the
    // main worker's alone: it searches them all.
    if (accepted_depth > 0 && lines_searched == 1 && engine.depth_reached_by_helper.load(std::memory_order_relaxed))
        tree.aborted = true;
    progress_nodes.store(completed_nodes - completed_qnodes + tree.nodes, std::memory_order_relaxed);
    progress_qnodes.store(completed_qnodes + tree.qnodes, std::memory_order_relaxed);
    if (listener && listener->progress) report_progress(now);
}

void Searcher::report_progress(std::uint64_t now) {
    if (now < search_start + PROGRESS_AFTER_MS) return;
    ProgressReport report;
    report.depth = progress_depth.load(std::memory_order_relaxed);
    const int begun = tree.root_moves_begun.load(std::memory_order_relaxed);
    const std::uint32_t packed = tree.root_move.load(std::memory_order_relaxed);
    // The moves of the lines already found count before this line's.
    const int number_of_move = begun + excluded_root_moves.count;
    if (begun > 0 &&
        (packed != shown_root_move || number_of_move != shown_move_number || report.depth != shown_depth)) {
        shown_root_move = packed;
        shown_move_number = number_of_move;
        shown_depth = report.depth;
        report.kind = ProgressReport::ROOT_MOVE;
        std::memcpy(&report.move, &packed, sizeof packed);
        report.move_number = number_of_move;
        listener->progress(report);
    }
    if (now >= next_nodes_report) {
        next_nodes_report = std::max(next_nodes_report + PROGRESS_EVERY_MS, now);
        const NodeCounts own = published_nodes(), others = engine.nodes_besides(number);
        report.kind = ProgressReport::NODES;
        report.nodes = own.nodes + own.qnodes + others.nodes + others.qnodes;
        report.ms = now - search_start;
        report.hashfull = trans_table.permille_used();
        listener->progress(report);
    }
}

void Searcher::clear_progress() {
    progress_nodes.store(0, std::memory_order_relaxed);
    progress_qnodes.store(0, std::memory_order_relaxed);
}

Searcher::NodeCounts Searcher::published_nodes() const {
    return NodeCounts{progress_nodes.load(std::memory_order_relaxed), progress_qnodes.load(std::memory_order_relaxed)};
}

// The reply the table holds for the position after m, when the line ends at
// m (a table hit cut it short): the move to ponder on. The probe is not
// counted in the search's figures.
Move Searcher::expected_reply(const Board& b, Move m) {
    if (m == NULL_MOVE) return NULL_MOVE;
    Board after = b;
    apply(after, m);
    TransTableCounters uncounted;
    const TransTable::Probe probe = trans_table.probe(after.hash, uncounted);
    if (!probe.hit || probe.entry.move == NULL_MOVE) return NULL_MOVE;
    const TransEntry& entry = probe.entry;
    MoveList list;
    generate_moves(after, list);
    for (Move reply : list) {
        Board copy = after;
        if (reply == entry.move && apply(copy, reply)) return reply;
    }
    return NULL_MOVE;
}

// The choice is among the lines of the last iteration that found all it
// wanted, each scored at its full depth: an iteration cut short by the node
// limit or the clock leaves fewer. A mate either way is played as the search
// found it.
void Searcher::choose_weaker_move(SearchResult& result, int spread, std::uint64_t key) const {
    if (spread <= 0 || complete_lines == 0 || std::abs(int(result.score)) > MATE_BOUND) return;
    const Move chosen =
        choose_move(std::span<const ScoredMove>(complete_scores, std::size_t(complete_lines)), spread, key);
    if (chosen == NULL_MOVE || chosen == result.pv.at(0)) return;
    for (int k = 0; k < complete_lines; ++k) {
        if (complete_scores[k].move != chosen) continue;
        result.score = complete_scores[k].score;
        result.pv = lines[std::size_t(k)].pv.at(0) == chosen ? lines[std::size_t(k)].pv : MoveList{};
        if (result.pv.empty()) result.pv.push(chosen);
    }
}

// The first legal move in the order the search would try it; the move of
// last resort when the clock runs out before any move was scored.
Move Searcher::first_legal_move(const Board& b) {
    MoveList list;
    generate_moves(b, list);
    tree.order_moves(b, list);
    for (Move m : list) {
        if (!limits.allows_root_move(m)) continue;
        Board copy = b;
        if (apply(copy, m)) return m;
    }
    return NULL_MOVE;
}

bool Searcher::root_move_allowed(Move m) const {
    if (!limits.allows_root_move(m)) return false;
    for (Move taken : excluded_root_moves)
        if (taken == m) return false;
    return true;
}

int Searcher::lines_wanted(const Board& b) const {
    int asked = settings.multipv;
    if (settings.strength.limited()) asked = std::max(asked, plan_for_elo(settings.strength.elo).lines);
    if (number != 0 || asked <= 1) return 1;
    MoveList list;
    generate_moves(b, list);
    int allowed = 0;
    for (Move m : list) {
        Board copy = b;
        if (limits.allows_root_move(m) && apply(copy, m)) ++allowed;
    }
    return std::clamp(allowed, 1, std::min(asked, int(lines.size())));
}

Score Searcher::search_line(const Board& b, int depth, int line, Score centre, int half_width, const MoveList& previous,
                            MoveList& line_pv) {
    const int w = std::max(ASPIRATION_MIN, half_width);
    const Score low = Score(centre - w), high = Score(centre + w);
    Score v = tree.search(b, depth, 0, line_pv, low, high, false);
    if (low < v && v < high) {
        ++tree.counters.asp_count;
        return v;
    }
    report_bound(b, depth, line, v, v >= high ? LOWER : UPPER, previous, line_pv);
    line_pv.clear();
    return tree.search(b, depth, 0, line_pv, Score(-INFINITE_SCORE), Score(INFINITE_SCORE), false);
}

// A fail high cut the line at the move that failed high (or the table's
// move, when the table closed the window); a fail low found none better than
// the window, so the line known is the last (none in the first iteration).
void Searcher::report_bound(const Board& b, int depth, int line, Score v, Bound bound, const MoveList& previous,
                            const MoveList& line_pv) {
    // Lines found only for the strength limit's choice are not shown.
    if (tree.aborted || !listener || !listener->bound_found || line >= settings.multipv) return;
    MoveList known;
    if (bound == UPPER)
        known = previous;
    else if (tree.root_best != NULL_MOVE)
        known.push(tree.root_best);
    else
        known = line_pv;
    IterationReport report = iteration_report(b, depth, v, known);
    report.total_nodes += tree.nodes + tree.qnodes;
    report.line = line + 1;
    report.lines = std::min(lines_searched, settings.multipv);
    report.bound = bound;
    listener->bound_found(report);
}

void Searcher::start_lines(const Board& b) {
    shown_root_move = 0;
    shown_move_number = shown_depth = 0;
    next_nodes_report = search_start + PROGRESS_AFTER_MS;
    excluded_root_moves.clear();
    std::fill(line_centres.begin(), line_centres.end(), Score(0));
    lines_searched = lines_wanted(b);
    complete_lines = 0;
}

// The strength limit chooses among the lines of the last iteration that
// found all it wanted.
void Searcher::keep_complete_lines(int found) {
    if (found != lines_searched) return;
    complete_lines = found;
    for (int k = 0; k < found; ++k)
        complete_scores[k] = ScoredMove{lines[std::size_t(k)].pv.at(0), lines[std::size_t(k)].score};
}

int Searcher::search_lines(const Board& b, int depth, Score prev, const MoveList& pv, int half_width,
                           Score& first_score, MoveList& first_pv) {
    int found = 0;
    for (int k = 0; k < lines_searched; ++k) {
        RootLine& line = lines[std::size_t(k)];
        if (k > 0) {
            excluded_root_moves.push(lines[std::size_t(k - 1)].pv.at(0));
            tree.root_best = NULL_MOVE;
            tree.root_best_score = 0;
        }
        MoveList line_pv;
        const Score centre = k == 0 ? prev : line_centres[std::size_t(k)];
        const MoveList& previous = k == 0 ? pv : line.pv;
        const Score s = settings.selective ? search_selective_line(b, depth, k, centre, previous, line_pv)
                                           : search_line(b, depth, k, centre, half_width, previous, line_pv);
        if (k == 0) {
            first_score = s;
            first_pv = line_pv;
        }
        if (tree.aborted) break;
        line.score = s;
        line.pv = line_pv;
        ++found;
        if (line_pv.empty()) break;
    }
    excluded_root_moves.clear();
    return found;
}

MoveList Searcher::root_moves_left(const Board& b) const {
    if (excluded_root_moves.empty()) return limits.root_moves;
    MoveList list, left;
    generate_moves(b, list);
    for (Move m : list) {
        Board copy = b;
        if (root_move_allowed(m) && apply(copy, m)) left.push(m);
    }
    return left;
}

void Searcher::sort_lines(int found) {
    for (int i = 1; i < found; ++i) {
        for (int j = i; j > 0 && lines[std::size_t(j - 1)].score < lines[std::size_t(j)].score; --j)
            std::swap(lines[std::size_t(j - 1)], lines[std::size_t(j)]);
    }
}

void Searcher::report_lines(const Board& b, int depth, int found) {
    if (!listener || !listener->iteration_done) return;
    // Lines found only for the strength limit's choice are not shown.
    const int shown = std::min(found, settings.multipv);
    for (int k = 0; k < shown; ++k) {
        const RootLine& line = lines[std::size_t(k)];
        IterationReport report = iteration_report(b, depth, line.score, line.pv);
        report.line = k + 1;
        report.lines = shown;
        listener->iteration_done(report);
    }
}

void Searcher::report_iteration(const Board& b, int depth, Score score, const MoveList& pv, bool partial) {
    if (!listener || !listener->iteration_done) return;
    IterationReport report = iteration_report(b, depth, score, pv);
    report.partial = partial;
    listener->iteration_done(report);
}

IterationReport Searcher::iteration_report(const Board& b, int depth, Score score, const MoveList& pv) const {
    // The other workers' nodes since the iteration began are added: the
    // line counts the work of every thread.
    const NodeCounts others = engine.nodes_besides(number);
    const NodeCounts& before = others_at_iteration_start;
    IterationReport report;
    report.depth = depth;
    report.score = score;
    report.nodes = tree.nodes + (others.nodes > before.nodes ? others.nodes - before.nodes : 0);
    report.qnodes = tree.qnodes + (others.qnodes > before.qnodes ? others.qnodes - before.qnodes : 0);
    const std::uint64_t now = now_ms();
    report.elapsed_ms = now - iteration_start;
    report.pv = pv;
    if (settings.whole_lines) extend_line(b, depth, report.pv);
    report.total_nodes = completed_nodes + others.nodes + others.qnodes;
    report.total_ms = now - search_start;
    report.seldepth = tree.seldepth;
    report.hashfull = trans_table.permille_used();
    return report;
}

// Between root searches the repetition path holds the game's positions only.
void Searcher::extend_line(const Board& b, int depth, MoveList& line) const {
    if (line.count >= depth) return;
    std::uint64_t seen[DEPTH_LIMIT + 1];
    int seen_count = 0;
    Board at = b;
    seen[seen_count++] = at.hash;
    for (Move m : line) {
        apply(at, m);
        seen[seen_count++] = at.hash;
    }
    TransTableCounters uncounted;
    while (line.count < depth && !line.full()) {
        const TransTable::Probe probe = trans_table.probe(at.hash, uncounted);
        if (!probe.hit || probe.entry.move == NULL_MOVE) return;
        MoveList list;
        generate_moves(at, list);
        Board next = at;
        Move played = NULL_MOVE;
        for (Move reply : list) {
            if (reply != probe.entry.move) continue;
            if (apply(next, reply)) played = reply;
            break;
        }
        if (played == NULL_MOVE || tree.rt.count(next) > 0) return;
        for (int i = 0; i < seen_count; ++i)
            if (seen[i] == next.hash) return;
        line.push(played);
        at = next;
        seen[seen_count++] = at.hash;
    }
}

// The pawn cache keeps its own counts, of every evaluation since it was
// made.
SearchStatistics Searcher::statistics() const {
    SearchStatistics s = tree.counters;
    s.pawns = evaluation->pawns.counters;
    return s;
}

// What an iteration that broke an invariant had reached, a value a line: the
// position, its nodes of both kinds, the depth, the previous and this score,
// the clock, whether the search was stopped, the deadline and whether a mate
// had been seen.
std::string Searcher::iteration_state(const Board& b, int depth, Score prev, Score v, bool mate_found) const {
    std::string text = to_fen(b) + '\n';
    const auto line = [&text](auto value) { text += std::to_string(value) + '\n'; };
    line(tree.nodes);
    line(tree.qnodes);
    line(depth);
    line(prev);
    line(v);
    line(now_ms());
    line(int(tree.aborted));
    line(deadline);
    line(int(mate_found));
    return text;
}

// What every search clears before its first iteration; returns the time
// its deadline counts from: when the engine's search began, for a helper as
// for the main worker.
std::uint64_t Searcher::begin_search(MoveList& pv) {
    pv.clear();
    clear_statistics();
    tree.aborted = false;
    completed_nodes = completed_qnodes = 0;
    accepted_depth = 0;
    progress_nodes.store(0, std::memory_order_relaxed);
    progress_qnodes.store(0, std::memory_order_relaxed);
    search_start = now_ms();
    const std::uint64_t start = clock_start != 0 ? clock_start : now_ms();
    clock_start = 0;
    return start;
}

void Searcher::begin_iteration(int depth) {
    iteration_start = now_ms();
    others_at_iteration_start = engine.nodes_besides(number);
    tree.root_best = NULL_MOVE;
    tree.root_best_score = 0;
    tree.seldepth = 0;
    progress_depth.store(depth, std::memory_order_relaxed);
    tree.root_moves_begun.store(0, std::memory_order_relaxed);
}

// The iteration's nodes and time, for the statistics and the node limit.
void Searcher::count_iteration(int depth) {
    iter_nodes[depth] = tree.nodes + tree.qnodes;
    iter_time[depth] = now_ms() - iteration_start;
    tree.counters.total_nodes += iter_nodes[depth];
    tree.counters.total_ms += iter_time[depth];
    completed_nodes += tree.nodes + tree.qnodes;
    completed_qnodes += tree.qnodes;
}

// Iterative deepening with aspiration windows. Each iteration searches a
// window around the previous score that narrows from 90 to 10; a result on
// or beyond its edges is searched again with the open window. Once a mate
// has been seen, only a faster mate replaces it. With several lines, each
// iteration searches the root once a line, each time without the root
// moves of the lines already found, in a window around that line's last
// score; the best line gives the move.
Score Searcher::iterate(const Board& b, int max_depth, MoveList& pv) {
    if (settings.selective) return iterate_selective(b, max_depth, pv);
    const std::uint64_t start = begin_search(pv);
    deadline = limits.infinite ? 0 : std::uint64_t(std::max<std::int64_t>(1, std::int64_t(start) + limits.time_ms));
    max_depth = std::min(max_depth, DEPTH_LIMIT - 1);
    start_lines(b);

#ifndef NDEBUG
    const RepetitionTable rt_before = tree.rt;
#endif
    Score prev = 0;
    bool mate_found = false;
    int mate_magnitude = 0;
    int half_width = ASPIRATION_START;
    for (int d = 1; d <= max_depth; ++d) {
        if (d < max_depth && skips_iteration(number, d)) continue;
        // Iterations of a few nodes never reach a clock check: the clock
        // is read between them too, so a spent allotment starts no other.
        // The last iteration's nodes are in completed_nodes by now.
        tree.nodes = tree.qnodes = 0;
        if (d > 1) {
            check_time();
            if (tree.aborted) break;
        }
        begin_iteration(d);

        Score v = 0;
        MoveList first_pv;
        const int found = search_lines(b, d, prev, pv, half_width, v, first_pv);
        count_iteration(d);

        if (tree.aborted && found == 0) {
            if (d > 1) break;
            // The clock ran out in the first iteration: play the best root
            // move scored so far, or else the first legal one.
            MoveList iteration_pv = first_pv;
            if (iteration_pv.empty() || tree.root_best == NULL_MOVE || iteration_pv.at(0) != tree.root_best) {
                iteration_pv.clear();
                const Move fallback = tree.root_best != NULL_MOVE ? tree.root_best : first_legal_move(b);
                if (fallback == NULL_MOVE) break;
                iteration_pv.push(fallback);
            }
            v = tree.root_best != NULL_MOVE ? tree.root_best_score : Score(0);
            pv = iteration_pv;
            prev = v;
            accepted_depth = d;
            report_iteration(b, d, v, pv, true);
            break;
        }

        half_width -= ASPIRATION_STEP;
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
        ASSERT_WITH_STATE(!lines[0].pv.empty(), iteration_state(b, d, prev, v, mate_found));
        if (lines[0].pv.empty()) break;
        pv = lines[0].pv;
        accepted_depth = d;
        report_lines(b, d, found);
        keep_complete_lines(found);
        prev = v;
        for (int k = 1; k < found; ++k) line_centres[std::size_t(k)] = lines[std::size_t(k)].score;
        // An interrupted line ends the search with the lines before it.
        if (tree.aborted) break;
    }
    if (pv.empty()) {
        const Move fallback = first_legal_move(b);
        if (fallback != NULL_MOVE) pv.push(fallback);
    }
    assert(tree.rt == rt_before);
    return prev;
}
