#include "search/node_search.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "board/apply.hpp"
#include "eval/eval.hpp"
#include "movegen/genmoves.hpp"
#include "search/driver.hpp"
#include "search/move_picker.hpp"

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

// pv_hist and qpv_hist count decisions at the first nine positions one by
// one and the rest together in the last slot.
constexpr int LAST_HIST_SLOT = int(std::extent_v<decltype(SearchStatistics::pv_hist)>) - 1;

// The move the table holds for the position, whatever its depth and bound,
// counted as a hit or a miss like any probe. The node probed this slot when
// it began; it is read again because the null move's search may have
// written it since.
Move hash_move_of(const TransTable& table, TransTableCounters& counters, const Board& b) {
    const TransTable::Probe probe = table.probe(b.hash, counters);
    return probe.hit ? probe.entry.move : NULL_MOVE;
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

void append_line(MoveList& pv, Move m, const MoveList& rest) {
    pv.clear();
    pv.push(m);
    for (Move r : rest) pv.push(r);
}

}  // namespace

NodeSearch::NodeSearch(Searcher& searcher, TransTable& table, EvalState& state)
    : trans_table(table), owner(searcher), evaluation(state) {}

void NodeSearch::clear() {
    counters = {};
    nodes = qnodes = 0;
    history.clear();
}

bool NodeSearch::root_move_allowed(Move m) const { return owner.root_move_allowed(m); }

// Step 1 to 9 of one node around the node body.
Score NodeSearch::search(const Board& b, int depth, int ply, MoveList& pv, Score alpha, Score beta, bool null_ok,
                         bool checked) {
    assert(pv.empty());
    const Score caller_alpha = alpha, caller_beta = beta;

    // Step 1: the table. A position already on the game record or on the
    // path never takes its score from the table: its repetitions matter.
    Move hash_move = NULL_MOVE;
    // The null move's child is probed soon after this node's own slot: both
    // slots load at once.
    if (null_ok && ply > 0) trans_table.prefetch(b.hash ^ to_move_key);
    const TransTable::Probe probe = trans_table.probe(b.hash, counters.table);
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
        // A root searched without the moves of lines already found has no
        // score of its own to store: its move would lead the next
        // iteration's first line astray.
        const Bound bound = v >= beta ? LOWER : v <= alpha ? UPPER : EXACT_BOUND;
        if (ply > 0 || owner.excluded_root_moves.empty())
            trans_table.store(b.hash, pv.empty() ? NULL_MOVE : pv.at(0), score_to_table(v, ply), depth, bound,
                              counters.table);
        if (!pv.empty()) {
            const Move best = pv.at(0);
            std::uint64_t& cell = history.counts[best.from][best.to];
            cell += history_increment(depth);
            history.counts_max = std::max(history.counts_max, cell);
            if (v > MATE_BOUND && depth < MATE_HISTORY_DEPTHS) {
                std::uint64_t& mate_cell = history.mates[best.from][best.to];
                mate_cell += std::uint64_t(MATE_HISTORY_DEPTHS - depth);
                history.mates_max = std::max(history.mates_max, mate_cell);
            }
        }
    }

    // Step 9: a cutoff line is no principal variation.
    if (v >= beta) pv.clear();
    return v;
}

Score NodeSearch::search_node(const Board& b, int depth, int ply, MoveList& pv, Score alpha, Score beta, bool null_ok,
                              bool checked) {
    const Color us = b.side_to_move();
    const Color them = other(us);

    // Step 1 to 4: check (the caller's word for it), the window, the clock,
    // the draws.
    if (alpha >= beta) return alpha;
    ++nodes;
    seldepth = std::max(seldepth, ply);
    if (((nodes + qnodes) & (NODES_PER_CLOCK_CHECK - 1)) == 0) owner.check_time();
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
            ++counters.null_count;
            return v;
        }
    }

    // Step 7: the moves, best first, picked as the loop goes.
    MoveList list;
    generate_moves(b, list);
    MovePicker picker(b, list, hash_move_of(trans_table, counters.table, b), history);

    // Step 8: the move loop.
    const int mat = b.material[us] - b.material[them];
    const Move last = b.last_move;
    Score best = alpha;
    bool alpha_raised = false;
    int legal = 0;
    int decided_at = list.count;
    const Bitboard pinned = checked ? 0 : pinned_pieces(b, us, king_square(b, us));
    Move m;
    for (int i = 0; (m = picker.next()) != NULL_MOVE; ++i) {
        if (ply == 0 && !root_move_allowed(m)) continue;
        // Once the first move has not cut off, the node is likely to search
        // the next one too: its child's table slot loads during this move.
        if (i > 0 && i + 1 < list.count) trans_table.prefetch(key_after(b, picker.upcoming()));
        Board child = b;
        if (!(may_uncover_king(m, checked, pinned) ? apply(child, m) : play(child, m))) continue;
        trans_table.prefetch(child.hash);
        const bool gives_check = in_check(child, them);
        ++legal;
        if (ply == 0) {
            std::uint32_t packed;
            std::memcpy(&packed, &m, sizeof packed);
            root_move.store(packed, std::memory_order_relaxed);
            root_moves_begun.store(legal, std::memory_order_relaxed);
        }

        // Extensions: evasions, recaptures, pawns reaching the seventh.
        int e = checked ? 1 : 0;
        if (last.capture != NULL_KIND && m.to == last.to) ++e;
        if (m.kind == PAWN && (rank_of(m.to) == SEVENTH_RANK[WHITE] || rank_of(m.to) == SEVENTH_RANK[BLACK])) ++e;
        counters.ext_count += std::uint64_t(e);

        // Futility: a quiet move near the horizon that cannot bring the
        // material back up to alpha is not searched.
        const bool may_prune = ply > 0 && e == 0 && !checked && !gives_check;
        if (may_prune && !alpha_raised && m.capture == NULL_KIND) {
            if (depth == 1 && Score(mat + FUTILITY_MARGIN) < alpha) {
                ++counters.fut_count;
                continue;
            }
            if (depth == 2 && Score(mat + EXTENDED_FUTILITY_MARGIN) < alpha) {
                ++counters.xft_count;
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
    if (!pv.empty() && depth <= DEPTH_LIMIT) ++counters.pv_hist[std::min(decided_at, LAST_HIST_SLOT)];
    return best;
}

void NodeSearch::order_moves(const Board& b, MoveList& list) {
    MovePicker picker(b, list, hash_move_of(trans_table, counters.table, b), history);
    while (picker.next() != NULL_MOVE) {
    }
}

Score NodeSearch::quiesce(const Board& b, int depth, int ply, Score alpha, Score beta) {
    if (((nodes + qnodes) & (QNODES_PER_CLOCK_CHECK - 1)) == 0) owner.check_time();
    if (aborted) return ABORT_SCORE;
    ++qnodes;
    seldepth = std::max(seldepth, ply);

    // Stand pat: the side to move need not capture.
    Eval eval(b, evaluation);
    const Score stand_pat = Score(eval.score());
    if (stand_pat > alpha) alpha = stand_pat;
    if (alpha >= beta) return alpha;

    MoveList list;
    generate_captures(b, list);
    if (list.empty()) return alpha;

    // Best capture first, up to the first that loses material.
    MovePicker picker(b, list);
    int k = 0;
    for (Move m; (m = picker.next()) != NULL_MOVE; ++k) {
        Board child = b;
        if (!apply(child, m)) continue;
        const Score v = Score(-quiesce(child, depth - 1, ply + 1, Score(-beta), Score(-alpha)));
        if (aborted) return ABORT_SCORE;
        if (v > alpha) alpha = v;
        if (alpha >= beta) break;
    }
    ++counters.qpv_hist[std::min(k, LAST_HIST_SLOT)];
    return alpha;
}
