#include "search/search.hpp"

#include <algorithm>
#include <cstring>

#include "board/apply.hpp"
#include "eval/eval.hpp"
#include "movegen/genmoves.hpp"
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

// Plays a capture for the exchange evaluator: only the piece sets, the
// occupancies and the side to move change; keys, sums and clocks are left as
// they are, since nothing in the exchange reads them, and nothing is checked.
void make_exchange_capture(Board& b, Move m) {
    const Color mover = b.side_to_move();
    const Color them = other(mover);
    const int from = m.from, to = m.to;
    if (m.en_passant) {
        const int taken = mover == WHITE ? to - 8 : to + 8;
        const Bitboard bit = masks_0[taken];
        b.by_color[them] &= ~bit;
        b.by_kind[PAWN] &= ~bit;
        b.occupied &= ~bit;
        b.occupied_45 &= ~masks_45[taken];
        b.occupied_90 &= ~masks_90[taken];
        b.occupied_135 &= ~masks_135[taken];
    } else if (m.capture != NULL_KIND) {
        b.by_color[them] &= ~masks_0[to];
        b.by_kind[m.capture] &= ~masks_0[to];
    }
    const Bitboard from_bit = masks_0[from];
    b.by_color[mover] &= ~from_bit;
    b.by_kind[m.kind] &= ~from_bit;
    b.occupied &= ~from_bit;
    b.occupied_45 &= ~masks_45[from];
    b.occupied_90 &= ~masks_90[from];
    b.occupied_135 &= ~masks_135[from];
    const Kind placed = m.promote != NULL_KIND ? Kind(m.promote) : Kind(m.kind);
    b.by_color[mover] |= masks_0[to];
    b.by_kind[placed] |= masks_0[to];
    b.occupied |= masks_0[to];
    b.occupied_45 |= masks_45[to];
    b.occupied_90 |= masks_90[to];
    b.occupied_135 |= masks_135[to];
    b.to_move = std::int8_t(them);
}

// The value the side to move gains by starting the recaptures on square; it
// may stop, so a losing start counts as nothing to the caller.
int exchange_from(Board& b, int square) {
    const Move r = Searcher::least_valuable_capture(b, square);
    if (r.kind == NULL_KIND) return 0;
    assert(int(r.to) == square);
    const int gain = value_of(r.capture);
    make_exchange_capture(b, r);
    return gain - std::max(0, exchange_from(b, square));
}

// Stable insertion sort of moves by score, highest first.
void sort_by_score(MoveList& list, int* scores) {
    for (int i = 1; i < list.count; ++i) {
        const Move m = list.moves[i];
        const int s = scores[i];
        int j = i;
        for (; j > 0 && scores[j - 1] < s; --j) {
            list.moves[j] = list.moves[j - 1];
            scores[j] = scores[j - 1];
        }
        list.moves[j] = m;
        scores[j] = s;
    }
}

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
Score Searcher::search(const Board& b, int depth, int ply, MoveList& pv, Score alpha, Score beta, bool null_ok) {
    assert(pv.empty());
    const Score caller_alpha = alpha, caller_beta = beta;

    // Step 1: the table. A position already on the game record or on the
    // path never takes its score from the table: its repetitions matter.
    Move hash_move = NULL_MOVE;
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
    Score v = search_node(b, depth, ply, pv, alpha, beta, null_ok);
    if (ply == 0) {
        if (v <= alpha || v >= beta) {
            alpha = caller_alpha;
            beta = caller_beta;
            pv.clear();
            v = search_node(b, depth, ply, pv, alpha, beta, null_ok);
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
            if (v > MATE_BOUND && depth < 100) {
                std::uint64_t& mate_cell = mate_history[best.from][best.to];
                mate_cell += std::uint64_t(100 - depth);
                mate_history_max = std::max(mate_history_max, mate_cell);
            }
        }
    }

    // Step 9: a cutoff line is no principal variation.
    if (v >= beta) pv.clear();
    return v;
}

Score Searcher::search_node(const Board& b, int depth, int ply, MoveList& pv, Score alpha, Score beta, bool null_ok) {
    const Color us = b.side_to_move();
    const Color them = other(us);

    // Step 1 to 4: check, the window, the clock, the draws.
    const bool checked = in_check(b, us);
    if (alpha >= beta) return alpha;
    ++nodes;
    seldepth = std::max(seldepth, ply);
    if (((nodes + qnodes) & 63) == 0) check_time();
    if (aborted) return ABORT_SCORE;
    // The root is searched whatever its history: an interface may ask for a
    // move in a position the rules already call drawn.
    if (ply > 0 && rt.is_rule_draw(b)) return 0;

    // Step 5: the horizon. Mate is found here; stalemate is left to the
    // quiescence search.
    if (depth < 1) {
        if (checked && count_legal_moves(b) == 0) return Score(ply - MATE);
        return quiesce(b, -1, ply, alpha, beta);
    }

    // Step 6: the null move. If passing still holds beta, a real move will.
    const int reduction = depth >= 6 ? 3 : 2;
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

    // Step 7: the moves, best first.
    MoveList list;
    generate_moves(b, list);
    order_moves(b, list);

    // Step 8: the move loop.
    const int mat = b.material[us] - b.material[them];
    const Move last = b.last_move;
    Score best = alpha;
    bool alpha_raised = false;
    int legal = 0;
    int decided_at = list.count;
    for (int i = 0; i < list.count; ++i) {
        const Move m = list.moves[i];
        if (ply == 0 && !root_move_allowed(m)) continue;
        Board child = b;
        if (!apply(child, m)) continue;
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
        if (m.kind == PAWN && (rank_of(m.to) == 6 || rank_of(m.to) == 1)) ++e;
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
            v = Score(-search(child, child_depth, ply + 1, child_pv, Score(-beta), Score(-alpha), true));
            if (aborted) return ABORT_SCORE;
            if (v <= alpha) continue;
        } else {
            v = Score(-search(child, child_depth, ply + 1, child_pv, Score(-alpha - 1), Score(-alpha), true));
            if (aborted) return ABORT_SCORE;
            if (v <= alpha) continue;
            if (v < beta) {
                child_pv.clear();
                v = Score(-search(child, child_depth, ply + 1, child_pv, Score(-beta), Score(-alpha), true));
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
    if (!pv.empty() && depth <= 100) ++pv_hist[std::min(decided_at, 9)];
    return best;
}

void Searcher::order_moves(const Board& b, MoveList& list) {
    const TransTable::Probe probe = trans_table.probe(b.hash, trans_table_counters);
    const Move hash_move = probe.hit ? probe.entry.move : NULL_MOVE;
    const Color us = b.side_to_move();

    // Scores are kept in full ints: the hash move's 30000 plus a capture
    // bonus does not fit in 16 bits.
    int scores[MoveList::CAPACITY];
    for (int i = 0; i < list.count; ++i) {
        const Move m = list.moves[i];
        const int f = m.from, t = m.to;
        int score = 0;
        if (hash_move != NULL_MOVE && m == hash_move) score = 30000;
        if (mate_history_max != 0) score += int(mate_history[f][t] * 500 / mate_history_max);
        if (m.capture != NULL_KIND) score += exchange(b, m) + 100;
        if (m.promote == QUEEN) score += 875;
        if (m.kind != KING)
            score += Eval::piece_square_table[m.kind][flip[us][t]] - Eval::piece_square_table[m.kind][flip[us][f]];
        if (history_max != 0) {
            // The product is formed only while it cannot overflow.
            const std::uint64_t h = history[f][t];
            score += int(history_max < (std::uint64_t{1} << 56) ? h * 100 / history_max : h / (history_max / 100));
        }
        scores[i] = score;
    }
    sort_by_score(list, scores);
}

Score Searcher::quiesce(const Board& b, int depth, int ply, Score alpha, Score beta) {
    if (((nodes + qnodes) & 65535) == 0) check_time();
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
    sort_by_score(list, scores);

    // Captures that lose material end the loop: the rest lose as well.
    int k = 0;
    for (; k < list.count; ++k) {
        if (scores[k] < 0) break;
        Board child = b;
        if (!apply(child, list.moves[k])) continue;
        const Score v = Score(-quiesce(child, depth - 1, ply + 1, Score(-beta), Score(-alpha)));
        if (aborted) return ABORT_SCORE;
        if (v > alpha) alpha = v;
        if (alpha >= beta) break;
    }
    ++qpv_hist[std::min(k, 9)];
    return alpha;
}

int Searcher::exchange(const Board& b, Move m) {
    Board copy = b;
    make_exchange_capture(copy, m);
    return value_of(m.capture) - std::max(0, exchange_from(copy, m.to));
}

// Cheapest attacker first; among attackers of one kind the lowest square.
// Slider lines come from the current occupancy, so a piece behind one that
// has already captured joins in. Pins and king safety are not considered.
Move Searcher::least_valuable_capture(const Board& b, int square) {
    const Color c = b.side_to_move();
    const Kind target = b.kind_on(square);
    const int file = file_of(square);
    const Bitboard pawns = b.pieces(c, PAWN);
    auto capture_from = [&](int from, Kind k) { return Move::normal(from, square, c, k, target); };

    if (c == WHITE) {
        if (file != 7 && square >= 7 && (pawns & square_bit(square - 7))) return capture_from(square - 7, PAWN);
        if (file != 0 && square >= 9 && (pawns & square_bit(square - 9))) return capture_from(square - 9, PAWN);
    } else {
        if (file != 0 && square + 7 < 64 && (pawns & square_bit(square + 7))) return capture_from(square + 7, PAWN);
        if (file != 7 && square + 9 < 64 && (pawns & square_bit(square + 9))) return capture_from(square + 9, PAWN);
    }
    if (const Bitboard set = knight_attacks[square] & b.pieces(c, KNIGHT)) return capture_from(bit_scan(set), KNIGHT);
    const Bitboard diagonals = diagonal_lines(b, square);
    if (const Bitboard set = diagonals & b.pieces(c, BISHOP)) return capture_from(bit_scan(set), BISHOP);
    const Bitboard lines = rank_file_lines(b, square);
    if (const Bitboard set = lines & b.pieces(c, ROOK)) return capture_from(bit_scan(set), ROOK);
    if (const Bitboard set = (lines | diagonals) & b.pieces(c, QUEEN)) return capture_from(bit_scan(set), QUEEN);
    if (const Bitboard set = king_attacks[square] & b.pieces(c, KING)) return capture_from(bit_scan(set), KING);
    return NULL_MOVE;
}
