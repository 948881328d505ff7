#include "search/search.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "board/apply.hpp"
#include "eval/eval.hpp"
#include "movegen/genmoves.hpp"
#include "search/exchange.hpp"
#include "util/platform.hpp"

namespace {

// The table is not trusted for cuts as the fifty-move draw comes near, since
// its entries do not know the clock.
constexpr int TABLE_TRUST_PLIES = 90;

// The null move needs material on the board: with few pieces zugzwang is
// common and passing is no test.
constexpr int NULL_MOVE_MIN_PIECES = 12;

constexpr int FUTILITY_MARGIN = 300;
constexpr int EXTENDED_FUTILITY_MARGIN = 500;

// Passing is searched this much shallower than a move, more from this depth
// on.
constexpr int NULL_MOVE_REDUCTION = 2;
constexpr int DEEP_NULL_MOVE_REDUCTION = 3;
constexpr int DEEP_NULL_MOVE_DEPTH = 6;

// The clock is looked at every this many nodes (a power of two) in the node
// search, and far less often in the quiescence search.
constexpr std::uint64_t NODES_PER_CLOCK_CHECK = 64;
constexpr std::uint64_t QNODES_PER_CLOCK_CHECK = 65536;

// A move that reaches a mate score gains this less the depth of the node in
// its mate history: mates found near the horizon count most. Nodes this deep
// or deeper add nothing.
constexpr int MATE_HISTORY_DEPTHS = 100;

// Move-ordering scores. The hash move's bonus outweighs all the others
// together. A capture scores its exchange value plus a bonus, so that an
// even exchange goes before the quiet moves; a queen promotion scores the
// material it adds. The histories add their share of the largest count:
// up to 500 for the mate history, up to 100 for the plain one.
constexpr int HASH_MOVE_BONUS = 30000;
constexpr int CAPTURE_BONUS = 100;
constexpr int QUEEN_PROMOTION_BONUS = kind_value[QUEEN] - kind_value[PAWN];
constexpr std::uint64_t MATE_HISTORY_WEIGHT = 500;
constexpr std::uint64_t HISTORY_WEIGHT = 100;
// h * HISTORY_WEIGHT cannot overflow below this largest count; above it the
// share is taken as h / (max / HISTORY_WEIGHT).
constexpr std::uint64_t HISTORY_PRODUCT_LIMIT = std::uint64_t{1} << 56;

// Orders list[i..count) highest score first, equal scores in list order:
// a stable insertion sort.
void sort_from(MoveList& list, int* scores, int i) {
    for (int k = i + 1; k < list.count; ++k) {
        const Move m = list.moves[k];
        const int s = scores[k];
        int j = k;
        for (; j > i && scores[j - 1] < s; --j) {
            list.moves[j] = list.moves[j - 1];
            scores[j] = scores[j - 1];
        }
        list.moves[j] = m;
        scores[j] = s;
    }
}

// Brings the move at index best to index i, the ones in between moving up
// one place, so that the rest keep their order.
void bring_forward(MoveList& list, int* scores, int best, int i) {
    const Move m = list.moves[best];
    const int s = scores[best];
    for (int j = best; j > i; --j) {
        list.moves[j] = list.moves[j - 1];
        scores[j] = scores[j - 1];
    }
    list.moves[i] = m;
    scores[i] = s;
}

// Most nodes that cut off do so on one of their first moves, and the others
// search every move: the first few moves are picked one at a time, and a
// node that gets past them sorts the rest at once.
constexpr int LAZY_PICKS = 2;

// pv_hist and qpv_hist count decisions at the first nine positions one by
// one and the rest together in the last slot.
constexpr int LAST_HIST_SLOT = int(std::extent_v<decltype(Searcher::pv_hist)>) - 1;

// Makes list[i] the move a stable sort by score, highest first, would put
// there, when list[0..i) already holds the first i. The first of equal bests
// is taken, and bringing it forward keeps the rest in their order, so move
// after move this is exactly the stable sort.
void pick(MoveList& list, int* scores, int i) {
    if (i > LAZY_PICKS) return;
    if (i == LAZY_PICKS) {
        sort_from(list, scores, i);
        return;
    }
    int best = i;
    for (int j = i + 1; j < list.count; ++j)
        if (scores[j] > scores[best]) best = j;
    bring_forward(list, scores, best, i);
}

// The move the table holds for the position, whatever its depth and bound,
// counted as a hit or a miss like any probe. The node probed this slot when
// it began; it is read again because the null move's search may have
// written it since.
Move hash_move_of(const TransTable& table, TransTableCounters& counters, const Board& b) {
    const TransTable::Probe probe = table.probe(b.hash, counters);
    return probe.hit ? probe.entry.move : NULL_MOVE;
}

// count * weight / largest, for count <= largest. While largest * weight
// fits in 32 bits the division is a 32-bit one: the same quotient, and on
// 32-bit x86 one instruction instead of a library call.
std::uint64_t share_of(std::uint64_t count, std::uint64_t largest, std::uint64_t weight) {
    if (largest <= UINT32_MAX / weight) return std::uint32_t(count) * std::uint32_t(weight) / std::uint32_t(largest);
    return count * weight / largest;
}

// The key of the position after an ordinary move, found before the move is
// made, so that the child's table slot can start loading early. Castling and
// the rights and en-passant squares a move changes are left out: a wrong
// guess only loads a slot nobody reads.
std::uint64_t key_after(const Board& b, Move m) {
    const Color us = b.side_to_move();
    const Kind arriving = m.promote != NULL_KIND ? Kind(m.promote) : Kind(m.kind);
    std::uint64_t key = b.hash ^ to_move_key ^ ep_keys[b.ep_square] ^ ep_keys[0] ^ piece_key(us, m.kind, m.from) ^
                        piece_key(us, arriving, m.to);
    if (m.capture != NULL_KIND && !m.en_passant) key ^= piece_key(other(us), m.capture, m.to);
    return key;
}

// The node search's move order: the hash move, mates, captures by their
// exchange, queen promotions, piece-square gain, history, in a stable order.
// Scores that depend on the histories are taken before any move is searched,
// since searching changes them. The hash move always comes first (its bonus
// outweighs everything else together), so it is tried before the captures'
// exchanges are even worked out; a cut-off on it saves them.
class MoveOrder {
  public:
    MoveOrder(const Searcher& s, const Board& b, MoveList& moves, Move hash_move) : board(b), list(moves) {
        const int flip_mask = flip[b.side_to_move()][0];  // the piece-square orientation: s ^ flip_mask
        const bool any_mates = s.mate_history_max != 0;
        const std::uint64_t max = s.history_max;
        for (int i = 0; i < list.count; ++i) {
            const Move m = list.moves[i];
            const int f = m.from, t = m.to;
            const Kind k = m.kind;
            int score = 0;
            if (k != KING) {
                const std::int8_t* row = Eval::piece_square_table[k];
                score = row[t ^ flip_mask] - row[f ^ flip_mask];
            }
            if (m.promote == QUEEN) score += QUEEN_PROMOTION_BONUS;
            if (any_mates)
                if (const std::uint64_t mate = s.mate_history[f][t]; mate != 0)
                    score += int(share_of(mate, s.mate_history_max, MATE_HISTORY_WEIGHT));
            if (const std::uint64_t h = s.history[f][t]; h != 0)
                score +=
                    int(max < HISTORY_PRODUCT_LIMIT ? share_of(h, max, HISTORY_WEIGHT) : h / (max / HISTORY_WEIGHT));
            scores[i] = score;
        }
        if (hash_move != NULL_MOVE)
            for (int i = 0; i < list.count; ++i)
                if (list.moves[i] == hash_move) {
                    scores[i] += HASH_MOVE_BONUS;
                    hash_index = i;
                    break;
                }
    }

    // The move at position i of the order; positions are asked for in turn
    // from 0.
    Move at(int i) {
        settled = i + 1;
        if (i == 0 && hash_index >= 0) {
            bring_forward(list, scores, hash_index, 0);
            return list.moves[0];
        }
        if (!exchanges_scored) {
            for (int j = i; j < list.count; ++j)
                if (list.moves[j].capture != NULL_KIND) scores[j] += exchange(board, list.moves[j]) + CAPTURE_BONUS;
            exchanges_scored = true;
        }
        pick(list, scores, i);
        return list.moves[i];
    }

    // The move at(i) will give, asked for once at(i - 1) has been (i > 1, so
    // the captures are scored): the first of the best remaining, which is
    // what picking or sorting puts at position i, or the move already there
    // once the rest are sorted.
    Move upcoming(int i) const {
        if (settled > LAZY_PICKS) return list.moves[i];
        int best = i;
        for (int j = i + 1; j < list.count; ++j)
            if (scores[j] > scores[best]) best = j;
        return list.moves[best];
    }

  private:
    const Board& board;
    MoveList& list;
    int hash_index = -1;
    int settled = 0;  // positions 0 to settled - 1 have been asked for
    bool exchanges_scored = false;
    // Full ints: the hash move's 30000 plus a capture bonus does not fit in
    // 16 bits.
    int scores[MoveList::CAPACITY];
};

void append_line(MoveList& pv, Move m, const MoveList& rest) {
    pv.clear();
    pv.push(m);
    for (Move r : rest) pv.push(r);
}

}  // namespace

Searcher::Searcher()
    : own_table(std::make_unique<TransTable>()), trans_table(*own_table), evaluation(std::make_unique<EvalState>()) {
    reset();
}

// A helper leaves the shared table as it is.
Searcher::Searcher(TransTable& table, std::size_t pawn_slots, int number)
    : trans_table(table), evaluation(new EvalState{PawnTable(pawn_slots), EvalNoise{}}), helper_number(number) {
    clear_statistics();
}

void Searcher::clear_statistics() {
    trans_table_counters = {};
    qnodes = nodes = 0;
    std::memset(iter_nodes, 0, sizeof iter_nodes);
    std::memset(iter_time, 0, sizeof iter_time);
    std::memset(pv_hist, 0, sizeof pv_hist);
    std::memset(qpv_hist, 0, sizeof qpv_hist);
    asp_count = null_count = ext_count = rzr_count = fut_count = xft_count = lmr_count = 0;
    std::memset(history, 0, sizeof history);
    std::memset(mate_history, 0, sizeof mate_history);
    history_max = mate_history_max = 0;
}

void Searcher::reset() {
    clear_statistics();
    trans_table.clear();
    rt.clear();
    deadline = 0;
    aborted = false;
}

// The clock is read only here, every 64 nodes, so a stop request costs the
// search one relaxed load at the same places. The node limit counts the
// helpers' nodes too.
void Searcher::check_time() {
    const std::uint64_t now = now_ms();
    if (deadline != 0 && now >= deadline) aborted = true;
    const std::uint64_t late = late_deadline.load(std::memory_order_relaxed);
    if (late != 0 && now >= late) aborted = true;
    if (limits.nodes != 0) {
        const NodeCounts others = helper_nodes();
        if (completed_nodes + nodes + qnodes + others.nodes + others.qnodes >= limits.nodes) aborted = true;
    }
    if (stop_requested.load(std::memory_order_relaxed)) aborted = true;
    // A helper's line of the last depth makes this searcher's own search
    // there unneeded; the first iteration always completes.
    if (accepted_depth > 0 && depth_reached_by_helper.load(std::memory_order_relaxed)) aborted = true;
    progress_nodes.store(completed_nodes - completed_qnodes + nodes, std::memory_order_relaxed);
    progress_qnodes.store(completed_qnodes + qnodes, std::memory_order_relaxed);
}

void Searcher::set_deadline_from_now(std::int64_t ms) {
    late_deadline.store(std::uint64_t(std::max<std::int64_t>(1, std::int64_t(now_ms()) + ms)),
                        std::memory_order_relaxed);
}

bool Searcher::root_move_allowed(Move m) const {
    if (limits.root_moves.empty()) return true;
    for (Move allowed : limits.root_moves)
        if (allowed == m) return true;
    return false;
}

Searcher::Progress Searcher::progress() const {
    Progress p;
    const NodeCounts others = helper_nodes();
    p.nodes = progress_nodes.load(std::memory_order_relaxed) + progress_qnodes.load(std::memory_order_relaxed) +
              others.nodes + others.qnodes;
    p.depth = progress_depth.load(std::memory_order_relaxed);
    p.root_moves_begun = progress_root_moves.load(std::memory_order_relaxed);
    const std::uint32_t packed = progress_root_move.load(std::memory_order_relaxed);
    std::memcpy(&p.root_move, &packed, sizeof packed);
    return p;
}

// Step 1 to 9 of one node around the node body.
Score Searcher::search(const Board& b, int depth, int ply, MoveList& pv, Score alpha, Score beta, bool null_ok,
                       bool checked) {
    assert(pv.empty());
    const Score caller_alpha = alpha, caller_beta = beta;

    // Step 1: the table. A position already on the game record or on the
    // path never takes its score from the table: its repetitions matter.
    Move hash_move = NULL_MOVE;
    // The null move's child is probed soon after this node's own slot: both
    // slots load at once.
    if (null_ok && ply > 0) trans_table.prefetch(b.hash ^ to_move_key);
    const TransTable::Probe probe = trans_table.probe(b.hash, trans_table_counters);
    if (probe.hit && (ply > 0 || root_move_allowed(probe.entry.move))) {
        const TransEntry& entry = probe.entry;
        if (entry.depth >= depth && b.half_move_clock < TABLE_TRUST_PLIES && rt.count(b) == 0) {
            hash_move = entry.move;
            const Score s = score_from_table(entry.score, ply);
            // The root needs a move to play, so only a table line that has
            // one ends the root search.
            if (entry.bound == EXACT_BOUND && (ply > 0 || hash_move != NULL_MOVE)) {
                if (hash_move != NULL_MOVE) pv.push(hash_move);
                return s;
            }
            if (entry.bound == LOWER && s >= alpha) alpha = s;
            if (entry.bound == UPPER && s < beta) beta = s;
        }
    }

    // Step 2 and 3: the path, and a window the table closed.
    if (ply > 0) rt.record_position(b);
    if (alpha >= beta && (ply > 0 || hash_move != NULL_MOVE)) {
        if (hash_move != NULL_MOVE) pv.push(hash_move);
        if (ply > 0) rt.leave_position(b);
        return alpha;
    }

    // Step 4 and 5: the body; the root is searched again with the caller's
    // window when it fails either way.
    Score v = search_node(b, depth, ply, pv, alpha, beta, null_ok, checked);
    if (ply == 0) {
        if (v <= alpha || v >= beta) {
            alpha = caller_alpha;
            beta = caller_beta;
            pv.clear();
            v = search_node(b, depth, ply, pv, alpha, beta, null_ok, checked);
        }
    } else {
        rt.leave_position(b);
    }

    // Step 6 to 8: an interrupted node teaches nothing.
    if (!aborted) {
        assert(alpha <= beta);
        const Bound bound = v >= beta ? LOWER : v <= alpha ? UPPER : EXACT_BOUND;
        trans_table.store(b.hash, pv.empty() ? NULL_MOVE : pv.at(0), score_to_table(v, ply), depth, bound,
                          trans_table_counters);
        if (!pv.empty()) {
            const Move best = pv.at(0);
            std::uint64_t& cell = history[best.from][best.to];
            cell += history_increment(depth);
            history_max = std::max(history_max, cell);
            if (v > MATE_BOUND && depth < MATE_HISTORY_DEPTHS) {
                std::uint64_t& mate_cell = mate_history[best.from][best.to];
                mate_cell += std::uint64_t(MATE_HISTORY_DEPTHS - depth);
                mate_history_max = std::max(mate_history_max, mate_cell);
            }
        }
    }

    // Step 9: a cutoff line is no principal variation.
    if (v >= beta) pv.clear();
    return v;
}

Score Searcher::search_node(const Board& b, int depth, int ply, MoveList& pv, Score alpha, Score beta, bool null_ok,
                            bool checked) {
    const Color us = b.side_to_move();
    const Color them = other(us);

    // Step 1 to 4: check (the caller's word for it), the window, the clock,
    // the draws.
    if (alpha >= beta) return alpha;
    ++nodes;
    seldepth = std::max(seldepth, ply);
    if (((nodes + qnodes) & (NODES_PER_CLOCK_CHECK - 1)) == 0) check_time();
    if (aborted) return ABORT_SCORE;
    // The root is searched whatever its history: an interface may ask for a
    // move in a position the rules already call drawn.
    if (ply > 0 && rt.is_rule_draw(b)) return 0;

    // Step 5: the horizon. Mate is found here; stalemate is left to the
    // quiescence search.
    if (depth < 1) {
        if (checked && !any_legal_move(b)) return Score(ply - MATE);
        return quiesce(b, -1, ply, alpha, beta);
    }

    // Step 6: the null move. If passing still holds beta, a real move will.
    const int reduction = depth >= DEEP_NULL_MOVE_DEPTH ? DEEP_NULL_MOVE_REDUCTION : NULL_MOVE_REDUCTION;
    if (ply > 0 && null_ok && pop_count(b.occupied) >= NULL_MOVE_MIN_PIECES && !checked) {
        Board passed = b;
        passed.set_to_move(them);
        MoveList null_pv;
        const Score v =
            Score(-search(passed, depth - reduction - 1, ply, null_pv, Score(-beta), Score(-beta + 1), false));
        if (aborted) return ABORT_SCORE;
        if (v >= beta) {
            ++null_count;
            return v;
        }
    }

    // Step 7: the moves, best first, picked as the loop goes.
    MoveList list;
    generate_moves(b, list);
    MoveOrder order(*this, b, list, hash_move_of(trans_table, trans_table_counters, b));

    // Step 8: the move loop.
    const int mat = b.material[us] - b.material[them];
    const Move last = b.last_move;
    Score best = alpha;
    bool alpha_raised = false;
    int legal = 0;
    int decided_at = list.count;
    const Bitboard pinned = checked ? 0 : pinned_pieces(b, us, king_square(b, us));
    for (int i = 0; i < list.count; ++i) {
        const Move m = order.at(i);
        if (ply == 0 && !root_move_allowed(m)) continue;
        // Once the first move has not cut off, the node is likely to search
        // the next one too: its child's table slot loads during this move.
        if (i > 0 && i + 1 < list.count) trans_table.prefetch(key_after(b, order.upcoming(i + 1)));
        Board child = b;
        if (!(may_uncover_king(m, checked, pinned) ? apply(child, m) : play(child, m))) continue;
        trans_table.prefetch(child.hash);
        const bool gives_check = in_check(child, them);
        ++legal;
        if (ply == 0) {
            std::uint32_t packed;
            std::memcpy(&packed, &m, sizeof packed);
            progress_root_move.store(packed, std::memory_order_relaxed);
            progress_root_moves.store(legal, std::memory_order_relaxed);
        }

        // Extensions: evasions, recaptures, pawns reaching the seventh.
        int e = checked ? 1 : 0;
        if (last.capture != NULL_KIND && m.to == last.to) ++e;
        if (m.kind == PAWN && (rank_of(m.to) == SEVENTH_RANK[WHITE] || rank_of(m.to) == SEVENTH_RANK[BLACK])) ++e;
        ext_count += std::uint64_t(e);

        // Futility: a quiet move near the horizon that cannot bring the
        // material back up to alpha is not searched.
        const bool may_prune = ply > 0 && e == 0 && !checked && !gives_check;
        if (may_prune && !alpha_raised && m.capture == NULL_KIND) {
            if (depth == 1 && Score(mat + FUTILITY_MARGIN) < alpha) {
                ++fut_count;
                continue;
            }
            if (depth == 2 && Score(mat + EXTENDED_FUTILITY_MARGIN) < alpha) {
                ++xft_count;
                continue;
            }
        }

        const int child_depth = depth + e - 1;
        MoveList child_pv;
        Score v;
        if (!alpha_raised) {
            v = Score(-search(child, child_depth, ply + 1, child_pv, Score(-beta), Score(-alpha), true, gives_check));
            if (aborted) return ABORT_SCORE;
            if (v <= alpha) continue;
        } else {
            v = Score(
                -search(child, child_depth, ply + 1, child_pv, Score(-alpha - 1), Score(-alpha), true, gives_check));
            if (aborted) return ABORT_SCORE;
            if (v <= alpha) continue;
            if (v < beta) {
                child_pv.clear();
                v = Score(
                    -search(child, child_depth, ply + 1, child_pv, Score(-beta), Score(-alpha), true, gives_check));
                if (aborted) return ABORT_SCORE;
                if (v <= alpha) continue;
            }
        }

        // Step 9: a new best move.
        best = v;
        alpha = v;
        if (ply == 0) {
            root_best = m;
            root_best_score = v;
        }
        if (v >= beta) {
            pv.clear();
            pv.push(m);
            decided_at = i;
            break;
        }
        alpha_raised = true;
        append_line(pv, m, child_pv);
    }

    if (legal == 0) return checked ? Score(ply - MATE) : Score(0);
    if (!pv.empty() && depth <= DEPTH_LIMIT) ++pv_hist[std::min(decided_at, LAST_HIST_SLOT)];
    return best;
}

void Searcher::order_moves(const Board& b, MoveList& list) {
    MoveOrder order(*this, b, list, hash_move_of(trans_table, trans_table_counters, b));
    for (int i = 0; i < list.count; ++i) order.at(i);
}

Score Searcher::quiesce(const Board& b, int depth, int ply, Score alpha, Score beta) {
    if (((nodes + qnodes) & (QNODES_PER_CLOCK_CHECK - 1)) == 0) check_time();
    if (aborted) return ABORT_SCORE;
    ++qnodes;
    seldepth = std::max(seldepth, ply);

    // Stand pat: the side to move need not capture.
    Eval eval(b, *evaluation);
    const Score stand_pat = Score(eval.score());
    if (stand_pat > alpha) alpha = stand_pat;
    if (alpha >= beta) return alpha;

    MoveList list;
    generate_captures(b, list);
    if (list.empty()) return alpha;

    int scores[MoveList::CAPACITY];
    for (int i = 0; i < list.count; ++i) scores[i] = Score(exchange(b, list.moves[i]));

    // Best capture first. Captures that lose material end the loop: the rest
    // lose as well.
    int k = 0;
    for (; k < list.count; ++k) {
        pick(list, scores, k);
        if (scores[k] < 0) break;
        Board child = b;
        if (!apply(child, list.moves[k])) continue;
        const Score v = Score(-quiesce(child, depth - 1, ply + 1, Score(-beta), Score(-alpha)));
        if (aborted) return ABORT_SCORE;
        if (v > alpha) alpha = v;
        if (alpha >= beta) break;
    }
    ++qpv_hist[std::min(k, LAST_HIST_SLOT)];
    return alpha;
}
