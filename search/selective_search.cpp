#include "search/selective_search.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "board/apply.hpp"
#include "board/attacks.hpp"
#include "eval/selective_eval.hpp"
#include "movegen/genmoves.hpp"
#include "search/driver.hpp"
#include "search/exchange.hpp"
#include "search/node_search.hpp"

namespace {

// The clock is looked at every this many nodes of either kind.
constexpr std::uint64_t NODES_PER_CLOCK_CHECK = 1024;

// The table is not trusted for cuts as the fifty-move draw comes near.
constexpr int TABLE_TRUST_PLIES = 90;

constexpr int NO_EVAL = -INFINITE_SCORE;

// History cells stay within +-HISTORY_LIMIT: each update moves a cell
// towards the bound by a share of the distance (gravity).
constexpr int HISTORY_LIMIT = 16384;

// Move-ordering classes, far apart so that each keeps its rank.
constexpr int HASH_MOVE_SCORE = 1 << 30;
constexpr int GOOD_CAPTURE_SCORE = 1 << 28;
constexpr int KILLER_SCORE[2] = {(1 << 27) + 2, (1 << 27) + 1};
constexpr int COUNTER_SCORE = 1 << 27;
constexpr int BAD_CAPTURE_SCORE = -(1 << 28);

// Reductions by depth and move number: the deeper the node and the later
// the move, the shallower its search.
struct ReductionTable {
    int r[64][64] = {};
    ReductionTable() {
        for (int d = 1; d < 64; ++d)
            for (int m = 1; m < 64; ++m) r[d][m] = int(0.75 + std::log(double(d)) * std::log(double(m)) / 2.25);
    }
};
const ReductionTable REDUCTIONS;

int reduction(int depth, int moves) { return REDUCTIONS.r[std::min(depth, 63)][std::min(moves, 63)]; }

// Material besides pawns and kings: with none the null move is no test.
int piece_material(const Board& b, Color c) { return b.material[c] - kind_value[PAWN] * pop_count(b.pieces(c, PAWN)); }

bool is_quiet(Move m) { return m.capture == NULL_KIND && m.promote == NULL_KIND; }

// Most valuable victim first, cheapest attacker first among equals.
int victim_order(Move m) {
    return 8 * value_of(m.capture) + (m.promote != NULL_KIND ? value_of(Kind(m.promote)) : 0) - int(m.kind);
}

int history_bonus(int depth) { return std::min(16 * depth * depth + 32 * depth, 1600); }

void nudge(int& cell, int bonus) { cell += bonus - cell * std::abs(bonus) / HISTORY_LIMIT; }

// Picks the best-scored of list[i..count) into place i.
Move pick_next(MoveList& list, int* scores, int i) {
    int best = i;
    for (int j = i + 1; j < list.count; ++j)
        if (scores[j] > scores[best]) best = j;
    if (best != i) {
        std::swap(list.moves[i], list.moves[best]);
        std::swap(scores[i], scores[best]);
    }
    return list.moves[i];
}

}  // namespace

SelectiveSearch::SelectiveSearch(Searcher& searcher, NodeSearch& tree, TransTable& table, EvalState& state)
    : owner(searcher),
      base(tree),
      trans_table(table),
      evaluation(state),
      reply_history(new std::int16_t[2][KIND_COUNT][64][KIND_COUNT][64]) {
    clear();
}

SelectiveSearch::~SelectiveSearch() { delete[] reply_history; }

namespace {

constexpr std::size_t REPLY_CELLS = std::size_t{2} * KIND_COUNT * 64 * KIND_COUNT * 64;

int reply_score(const std::int16_t* cells, Move m) { return cells ? cells[int(m.kind) * 64 + m.to] : 0; }

}  // namespace

void SelectiveSearch::clear() {
    std::memset(history, 0, sizeof history);
    std::memset(reply_history, 0, REPLY_CELLS * sizeof(std::int16_t));
    for (auto& side : counter)
        for (auto& kind : side)
            for (Move& m : kind) m = NULL_MOVE;
    new_search();
}

void SelectiveSearch::new_search() {
    for (auto& side : history)
        for (auto& from : side)
            for (int& cell : from) cell /= 2;
    std::int16_t* replies = &reply_history[0][0][0][0][0];
    for (std::size_t i = 0; i < REPLY_CELLS; ++i) replies[i] = std::int16_t(replies[i] / 2);
    for (Frame& f : frames) f = Frame{};
}

void SelectiveSearch::tick() {
    if (((base.nodes + base.qnodes) & (NODES_PER_CLOCK_CHECK - 1)) == 0) owner.check_time();
}

Score SelectiveSearch::search_root(const Board& b, int depth, Score alpha, Score beta, const MoveList& allowed,
                                   MoveList& pv) {
    root_allowed = &allowed;
    root_depth = depth;
    frames[0] = Frame{};
    const int v = search(b, depth, 0, alpha, beta, in_check(b, b.side_to_move()), false);
    // An interrupted search leaves the line of the best move it completed.
    pv.clear();
    for (int i = 0; i < pv_length[0]; ++i) pv.push(pv_table[0][i]);
    return Score(v);
}

// The draws and the repetition path around the node body. A position that
// occurred before, in the game or on the path, is scored a draw: the side
// that could avoid the repetition would have had to do so already.
int SelectiveSearch::search(const Board& b, int depth, int ply, int alpha, int beta, bool checked, bool cut_node) {
    pv_length[ply] = 0;
    if (ply > 0) {
        if (b.half_move_clock >= FIFTY_MOVE_PLIES || base.rt.count(b) > 0) return 0;
        base.rt.record_position(b);
    }
    const int v = search_body(b, depth, ply, alpha, beta, checked, cut_node);
    if (ply > 0) base.rt.leave_position(b);
    return v;
}

int SelectiveSearch::search_body(const Board& b, int depth, int ply, int alpha, int beta, bool checked, bool cut_node) {
    if (depth <= 0) return quiesce(b, ply, alpha, beta, checked);

    const Color us = b.side_to_move(), them = other(us);
    const bool pv_node = beta - alpha > 1;
    const bool root = ply == 0;
    ++base.nodes;
    base.seldepth = std::max(base.seldepth, ply);
    tick();
    if (base.aborted) return 0;
    if (ply >= MAX_PLY - 1) return checked ? 0 : evaluate_selective(b, evaluation);

    // Mate distance: no line from here beats a mate already in hand.
    if (!root) {
        alpha = std::max(alpha, ply - MATE);
        beta = std::min(beta, MATE - ply - 1);
        if (alpha >= beta) return alpha;
    }

    // The table: a deep enough bound ends a node off the principal line.
    Move hash_move = NULL_MOVE;
    const TransTable::Probe probe = trans_table.probe(b.hash, base.counters.table);
    int table_score = 0;
    Bound table_bound = NO_ENTRY;
    if (probe.hit) {
        hash_move = probe.entry.move;
        if (root && hash_move != NULL_MOVE && !root_allowed->empty()) {
            bool allowed = false;
            for (Move m : *root_allowed) allowed = allowed || m == hash_move;
            if (!allowed) hash_move = NULL_MOVE;
        }
        table_score = score_from_table(probe.entry.score, ply);
        table_bound = Bound(probe.entry.bound);
        if (!pv_node && probe.entry.depth >= depth && b.half_move_clock < TABLE_TRUST_PLIES) {
            if ((table_bound == LOWER && table_score >= beta) || (table_bound == UPPER && table_score <= alpha) ||
                table_bound == EXACT_BOUND)
                return table_score;
        }
    }

    // The static evaluation, sharpened by a table bound that lies its way.
    Frame& frame = frames[ply];
    int eval = NO_EVAL;
    if (!checked) {
        eval = evaluate_selective(b, evaluation);
        if (table_bound != NO_ENTRY && std::abs(table_score) < MATE_BOUND &&
            ((table_bound == LOWER && table_score > eval) || (table_bound == UPPER && table_score < eval) ||
             table_bound == EXACT_BOUND))
            eval = table_score;
    }
    frame.eval = eval;
    frame.checked = checked;
    // A side that was in check two plies ago is under attack: a pass does
    // not show whether the attacker has a mate or a win of material in hand.
    const bool under_attack = ply >= 2 && frames[ply - 2].checked;
    const bool improving = !checked && ply >= 2 && frames[ply - 2].eval != NO_EVAL && eval > frames[ply - 2].eval;
    frames[ply + 2].killers[0] = frames[ply + 2].killers[1] = NULL_MOVE;
    const bool has_pieces = piece_material(b, us) > 0;

    if (!pv_node && !checked) {
        // Reverse futility: a position this far above beta near the horizon
        // keeps it.
        if (depth <= 7 && std::abs(beta) < MATE_BOUND && eval - 80 * (depth - (improving ? 1 : 0)) >= beta) return eval;

        // Razoring: this far below alpha only a capture could help.
        if (depth <= 2 && eval + 300 + 250 * depth * depth < alpha) {
            const int v = quiesce(b, ply, alpha - 1, alpha, false);
            if (base.aborted) return 0;
            if (v < alpha) {
                ++base.counters.rzr_count;
                return v;
            }
        }

        // The null move, shallower the deeper the node and the higher the
        // evaluation above beta. With few pieces zugzwang is likely: a pass
        // that holds is checked by a search of the real moves.
        if (frame.null_ok && !under_attack && depth >= 3 && eval >= beta &&
            piece_material(b, us) > kind_value[BISHOP] && std::abs(beta) < MATE_BOUND) {
            const int r = 3 + depth / 3 + std::min((eval - beta) / 200, 3);
            Board passed = b;
            passed.set_to_move(them);
            passed.set_ep_square(0);
            passed.last_move = NULL_MOVE;
            frames[ply + 1].null_ok = false;
            int v = -search(passed, depth - r, ply + 1, -beta, -beta + 1, false, !cut_node);
            frames[ply + 1].null_ok = true;
            if (base.aborted) return 0;
            if (v >= beta) {
                if (v >= MATE_BOUND) v = beta;
                const bool verify = piece_material(b, us) <= kind_value[ROOK] + kind_value[KNIGHT] || depth >= 12;
                if (!verify) {
                    ++base.counters.null_count;
                    return v;
                }
                frame.null_ok = false;
                const int w = search_body(b, depth - r, ply, beta - 1, beta, false, false);
                frame.null_ok = true;
                if (base.aborted) return 0;
                if (w >= beta) {
                    ++base.counters.null_count;
                    return v;
                }
            }
        }
    }

    // Internal iterative reduction: a node with no move from the table is
    // searched a ply shallower; the next visit has one.
    if (depth >= 4 && hash_move == NULL_MOVE && (pv_node || cut_node)) --depth;

    // The hash move goes first. The captures' exchanges are worked out only
    // once it has been searched: most nodes that have one cut off on it.
    // The quiet moves are scored at once, by the histories as they stand
    // before any move is searched.
    MoveList list;
    generate_moves(b, list);
    int scores[MoveList::CAPACITY];
    const Move counter_move = b.last_move != NULL_MOVE ? counter_of(b) : NULL_MOVE;
    const std::int16_t* replies = reply_cells(b);
    const auto quiet_score = [&](Move m) {
        if (m == frame.killers[0]) return KILLER_SCORE[0];
        if (m == frame.killers[1]) return KILLER_SCORE[1];
        if (m == counter_move) return COUNTER_SCORE;
        return history[us][m.from][m.to] + reply_score(replies, m);
    };
    int hash_index = -1;
    for (int i = 0; i < list.count; ++i) {
        const Move m = list.moves[i];
        scores[i] = 0;  // a capture's, until it is scored
        if (m == hash_move) {
            scores[i] = HASH_MOVE_SCORE;
            hash_index = i;
        } else if (is_quiet(m)) {
            scores[i] = quiet_score(m);
        }
    }
    const auto score_captures = [&](int from) {
        for (int i = from; i < list.count; ++i) {
            const Move m = list.moves[i];
            if (!is_quiet(m) && m != hash_move)
                scores[i] = (m.capture == NULL_KIND || exchange(b, m) >= 0 ? GOOD_CAPTURE_SCORE : BAD_CAPTURE_SCORE) +
                            victim_order(m);
        }
    };

    const Bitboard pinned = checked ? 0 : pinned_pieces(b, us, king_square(b, us));
    int best = -INFINITE_SCORE;
    Move best_move = NULL_MOVE;
    int legal = 0, searched = 0;
    Move quiets[MoveList::CAPACITY];
    int quiet_count = 0;
    const int lmp_limit = (3 + depth * depth) / (improving ? 1 : 2);
    const CheckSquares check_squares(b, us);
    // Past the late-move limit only the losing captures are left to try:
    // the rest of the list is cut down to them, in their order.
    const auto drop_quiets_after = [&](int i) {
        int kept = i + 1;
        for (int j = i + 1; j < list.count; ++j)
            if (!is_quiet(list.moves[j])) {
                list.moves[kept] = list.moves[j];
                scores[kept++] = scores[j];
            }
        list.count = std::uint8_t(kept);
    };
    // Whether a quiet move that gives no check, the i-th, is pruned: the
    // late-move limit (which prunes every quiet move after it), futility, a
    // bad history, or an exchange that loses.
    const auto prunes_quiet = [&](int i, Move m) {
        if (depth <= 8 && quiet_count >= lmp_limit) {
            drop_quiets_after(i);
            return true;
        }
        if (!checked && depth <= 8 && eval + 100 + 100 * depth <= alpha) {
            ++base.counters.fut_count;
            return true;
        }
        if (depth <= 4 && history[us][m.from][m.to] + reply_score(replies, m) < -2500 * depth) return true;
        return depth <= 8 && exchange(b, m) < -50 * depth;
    };
    for (int i = 0; i < list.count; ++i) {
        Move m;
        if (i == 0 && hash_index >= 0) {
            // What picking the best would do: the hash move outscores all.
            std::swap(list.moves[0], list.moves[hash_index]);
            std::swap(scores[0], scores[hash_index]);
            m = list.moves[0];
        } else {
            if (i == (hash_index >= 0 ? 1 : 0)) score_captures(i);
            m = pick_next(list, scores, i);
        }
        if (root && !root_allowed->empty()) {
            bool allowed = false;
            for (Move a : *root_allowed) allowed = allowed || a == m;
            if (!allowed) continue;
        }
        const bool quiet = is_quiet(m);
        // Pruning at low depth, once a line that is no loss is in hand. A
        // quiet move that is surely legal and surely gives no check is
        // pruned before it is played; any other is played first, to see.
        const bool may_prune = !root && best > -MATE_BOUND && has_pieces;
        const bool uncovers = may_uncover_king(m, checked, pinned);
        const bool known_quiet = quiet && may_prune && !uncovers && !check_squares.may_check(m);
        if (known_quiet && prunes_quiet(i, m)) continue;
        Board child = b;
        if (!(uncovers ? apply(child, m) : play(child, m))) continue;
        ++legal;
        const bool gives_check = !known_quiet && in_check(child, them);
        if (root) {
            std::uint32_t packed;
            std::memcpy(&packed, &m, sizeof packed);
            base.root_move.store(packed, std::memory_order_relaxed);
            base.root_moves_begun.store(legal, std::memory_order_relaxed);
        }
        if (may_prune && !gives_check) {
            if (quiet ? !known_quiet && prunes_quiet(i, m)
                      : depth <= 6 && scores[i] < GOOD_CAPTURE_SCORE && exchange(b, m) < -100 * depth)
                continue;
        }

        // Checks are extended, while the path is not yet far beyond the
        // iteration's depth.
        int extension = 0;
        if (gives_check && ply < 2 * root_depth) {
            extension = 1;
            ++base.counters.ext_count;
        }
        const int new_depth = depth - 1 + extension;
        trans_table.prefetch(child.hash);

        // A check is not reduced, nor a capture at the first two plies: a
        // sacrifice pays only some moves later, beyond what a reduced
        // search sees.
        const bool tactical = gives_check || (!quiet && ply <= 1);
        int v;
        if (!tactical && depth >= 3 && searched > (pv_node ? 2 : 1) && (quiet || scores[i] < GOOD_CAPTURE_SCORE)) {
            int r = reduction(depth, searched + 1);
            if (!pv_node) ++r;
            if (cut_node) ++r;
            if (!improving) ++r;
            if (checked) --r;
            if (!quiet) --r;
            if (scores[i] >= COUNTER_SCORE && quiet) --r;
            if (quiet) r -= (history[us][m.from][m.to] + reply_score(replies, m)) / 8000;
            const int d = std::clamp(new_depth - std::max(r, 0), 1, new_depth);
            if (d < new_depth) ++base.counters.lmr_count;
            v = -search(child, d, ply + 1, -alpha - 1, -alpha, gives_check, true);
            if (!base.aborted && v > alpha && d < new_depth)
                v = -search(child, new_depth, ply + 1, -alpha - 1, -alpha, gives_check, !cut_node);
        } else if (!pv_node || searched > 0) {
            v = -search(child, new_depth, ply + 1, -alpha - 1, -alpha, gives_check, !cut_node);
        } else {
            v = alpha + 1;  // the first move of a principal node: searched below with the full window
        }
        if (!base.aborted && pv_node && (searched == 0 || (v > alpha && v < beta)))
            v = -search(child, new_depth, ply + 1, -beta, -alpha, gives_check, false);
        if (base.aborted) return 0;
        ++searched;
        if (quiet) quiets[quiet_count++] = m;

        if (v > best) {
            best = v;
            if (v > alpha) {
                best_move = m;
                alpha = v;
                if (pv_node) {
                    pv_table[ply][0] = m;
                    const int child_length = ply + 1 < MAX_PLY ? pv_length[ply + 1] : 0;
                    for (int k = 0; k < child_length && k + 1 < MAX_PLY; ++k)
                        pv_table[ply][k + 1] = pv_table[ply + 1][k];
                    pv_length[ply] = std::min(child_length + 1, MAX_PLY - 1);
                }
                if (root) {
                    base.root_best = m;
                    base.root_best_score = Score(v);
                    root_fail_high = v >= beta;
                    if (!pv_node) {
                        pv_table[0][0] = m;
                        pv_length[0] = 1;
                    }
                }
                if (v >= beta) break;
            }
        }
    }

    if (legal == 0) return checked ? ply - MATE : 0;
    // Every move was pruned: the node holds what its evaluation says.
    if (best == -INFINITE_SCORE) best = alpha;

    if (best_move != NULL_MOVE && best >= beta && is_quiet(best_move))
        reward(b, ply, depth, best_move, quiets, quiet_count);

    const Bound bound = best >= beta ? LOWER : (pv_node && best_move != NULL_MOVE) ? EXACT_BOUND : UPPER;
    trans_table.store(b.hash, best_move != NULL_MOVE ? best_move : hash_move, score_to_table(best, ply), depth, bound,
                      base.counters.table);
    return best;
}

// The move that cut off becomes a killer and the counter move to the last
// one; its history rises and that of the quiet moves tried before it falls.
void SelectiveSearch::reward(const Board& b, int ply, int depth, Move best, const Move* quiets, int quiet_count) {
    const Color us = b.side_to_move();
    Frame& frame = frames[ply];
    if (frame.killers[0] != best) {
        frame.killers[1] = frame.killers[0];
        frame.killers[0] = best;
    }
    if (b.last_move != NULL_MOVE) counter_of(b) = best;
    const int bonus = history_bonus(depth);
    std::int16_t* replies = reply_cells(b);
    for (int i = 0; i < quiet_count; ++i) {
        const Move m = quiets[i];
        nudge(history_of(us, m), m == best ? bonus : -bonus);
        if (replies) {
            int cell = replies[int(m.kind) * 64 + m.to];
            nudge(cell, m == best ? bonus : -bonus);
            replies[int(m.kind) * 64 + m.to] = std::int16_t(cell);
        }
    }
}

// The captures at the horizon, or every evasion when in check. Captures that
// lose material, or that cannot bring the score near alpha, are skipped.
int SelectiveSearch::quiesce(const Board& b, int ply, int alpha, int beta, bool checked) {
    ++base.qnodes;
    base.seldepth = std::max(base.seldepth, ply);
    tick();
    if (base.aborted) return 0;
    if (ply >= MAX_PLY - 1) return checked ? 0 : evaluate_selective(b, evaluation);

    const bool pv_node = beta - alpha > 1;
    const TransTable::Probe probe = trans_table.probe(b.hash, base.counters.table);
    if (probe.hit && !pv_node && b.half_move_clock < TABLE_TRUST_PLIES) {
        const int s = score_from_table(probe.entry.score, ply);
        const Bound bound = Bound(probe.entry.bound);
        if ((bound == LOWER && s >= beta) || (bound == UPPER && s <= alpha) || bound == EXACT_BOUND) return s;
    }

    const Color us = b.side_to_move(), them = other(us);
    int best;
    int stand_pat = 0;
    MoveList list;
    if (checked) {
        best = ply - MATE;
        generate_moves(b, list);
    } else {
        stand_pat = evaluate_selective(b, evaluation);
        if (stand_pat >= beta) return stand_pat;
        alpha = std::max(alpha, stand_pat);
        best = stand_pat;
        generate_captures(b, list);
    }

    int scores[MoveList::CAPACITY];
    for (int i = 0; i < list.count; ++i) {
        const Move m = list.moves[i];
        scores[i] = is_quiet(m) ? 0 : GOOD_CAPTURE_SCORE + victim_order(m);
    }
    const Bitboard pinned = checked ? 0 : pinned_pieces(b, us, king_square(b, us));
    for (int i = 0; i < list.count; ++i) {
        const Move m = pick_next(list, scores, i);
        bool losing = false;
        if (!checked) {
            const int gain = value_of(m.capture) + (m.promote != NULL_KIND ? value_of(Kind(m.promote)) - 100 : 0);
            if (m.promote == NULL_KIND && stand_pat + gain + 200 <= alpha) continue;
            losing = exchange(b, m) < 0;
        }
        Board child = b;
        if (!(may_uncover_king(m, checked, pinned) ? apply(child, m) : play(child, m))) continue;
        trans_table.prefetch(child.hash);
        const bool gives_check = in_check(child, them);
        // A losing capture is played only when it checks: it may mate.
        if (losing && !gives_check) continue;
        if (checked && best == ply - MATE) best = -INFINITE_SCORE;  // a legal evasion: no mate
        const int v = -quiesce(child, ply + 1, -beta, -alpha, gives_check);
        if (base.aborted) return 0;
        if (v > best) {
            best = v;
            if (v > alpha) {
                alpha = v;
                if (v >= beta) break;
            }
        }
    }
    return best;
}
