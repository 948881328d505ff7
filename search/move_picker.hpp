#pragma once

#include <cstdint>

#include "board/board.hpp"
#include "eval/eval.hpp"
#include "search/exchange.hpp"
#include "search/score.hpp"

// A best move's history grows by 2^depth; from depth 31 on the increment
// stays at 2^31, so no counter can come near overflowing.
inline std::uint64_t history_increment(int depth) {
    constexpr int CAP = 31;
    return std::uint64_t{1} << (depth < 0 ? 0 : depth > CAP ? CAP : depth);
}

// What one search has learnt about moves, by from and to square, for the
// order of the moves that follow: how much each pair was a node's best move
// (counts), and how much it reached a mate near the horizon (mates). The
// largest cell of each scales its share of a move's score.
struct MoveHistory {
    std::uint64_t counts[64][64] = {};
    std::uint64_t counts_max = 0;
    std::uint64_t mates[64][64] = {};
    std::uint64_t mates_max = 0;

    void clear();
};

// Hands out the moves of a list one at a time, best first, doing only as
// much scoring and sorting as the search gets through. The list is reordered
// in place, and the slot after its last move (a list always has one spare)
// marks its end with NULL_MOVE. Moves of equal score come in list order (the
// generator's), as a stable sort would give them: most nodes that cut off do
// so on one of their first moves and the others search every move, so the
// first two are picked one at a time and the rest sorted at once.
//
// A node's moves go by hash move, mates, captures by their exchange, queen
// promotions, piece-square gain and history. The hash move is handed out
// before the captures' exchanges are even worked out: its bonus outweighs
// everything else together, and a cut-off on it saves them.
//
// Quiescence captures go by exchange alone, and the first one that loses
// material ends the list: the rest lose as well.
class MovePicker {
  public:
    // All of a node's moves. The scores that depend on the histories are
    // taken here, before any move is searched, since searching changes them.
    MovePicker(const Board& b, MoveList& moves, Move hash_move, const MoveHistory& history)
        : board(b), list(moves), stage(SCORE_CAPTURES), count(moves.count) {
        assert(count < MoveList::CAPACITY);
        list.moves[count] = NULL_MOVE;
        const int flip_mask = flip[b.side_to_move()][0];  // the piece-square orientation: s ^ flip_mask
        const bool any_mates = history.mates_max != 0;
        const std::uint64_t max = history.counts_max;
        for (int i = 0; i < count; ++i) {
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
                if (const std::uint64_t mate = history.mates[f][t]; mate != 0)
                    score += int(share_of(mate, history.mates_max, MATE_HISTORY_WEIGHT));
            if (const std::uint64_t h = history.counts[f][t]; h != 0)
                score +=
                    int(max < HISTORY_PRODUCT_LIMIT ? share_of(h, max, HISTORY_WEIGHT) : h / (max / HISTORY_WEIGHT));
            scores[i] = score;
        }
        if (hash_move != NULL_MOVE)
            for (int i = 0; i < count; ++i)
                if (list.moves[i] == hash_move) {
                    scores[i] += HASH_MOVE_BONUS;
                    hash_index = i;
                    stage = HASH_MOVE;
                    break;
                }
    }

    // The captures of a quiescence node.
    MovePicker(const Board& b, MoveList& captures)
        : board(b), list(captures), stage(PICK), stops_at_loss(true), count(captures.count) {
        assert(count < MoveList::CAPACITY);
        list.moves[count] = NULL_MOVE;
        for (int i = 0; i < count; ++i) scores[i] = Score(exchange(b, list.moves[i]));
    }

    // The next move, or NULL_MOVE once there is none. Every path reads the
    // move from the list, the end marker included: a move merged from a
    // constant and a loaded one is taken apart field by field, which costs
    // the search a few percent.
    Move next() {
        int i = count;
        if (at < count) {
            if (stage == HASH_MOVE) {
                stage = SCORE_CAPTURES;
                bring_forward(hash_index, 0);
                i = at++;
            } else {
                if (stage == SCORE_CAPTURES) {
                    score_captures();
                    stage = PICK;
                }
                pick(at);
                if (stops_at_loss && scores[at] < 0)
                    at = count;
                else
                    i = at++;
            }
        }
        return list.moves[i];
    }

    // The move next() gives next, asked for once a move other than the hash
    // move has been handed out (so the captures are scored) and before the
    // list's end: the first of the best remaining, which is what picking or
    // sorting brings forward, or the move already in place once the rest are
    // sorted.
    Move upcoming() const {
        if (at > LAZY_PICKS) return list.moves[at];
        int best = at;
        for (int j = at + 1; j < count; ++j)
            if (scores[j] > scores[best]) best = j;
        return list.moves[best];
    }

  private:
    static constexpr int LAZY_PICKS = 2;

    // Move-ordering scores. The hash move's bonus outweighs all the others
    // together. A capture scores its exchange value plus a bonus, so that an
    // even exchange goes before the quiet moves; a queen promotion scores
    // the material it adds. The histories add their share of the largest
    // count: up to 500 for the mate history, up to 100 for the plain one.
    static constexpr int HASH_MOVE_BONUS = 30000;
    static constexpr int CAPTURE_BONUS = 100;
    static constexpr int QUEEN_PROMOTION_BONUS = kind_value[QUEEN] - kind_value[PAWN];
    static constexpr std::uint64_t MATE_HISTORY_WEIGHT = 500;
    static constexpr std::uint64_t HISTORY_WEIGHT = 100;
    // h * HISTORY_WEIGHT cannot overflow below this largest count; above it
    // the share is taken as h / (max / HISTORY_WEIGHT).
    static constexpr std::uint64_t HISTORY_PRODUCT_LIMIT = std::uint64_t{1} << 56;

    enum Stage { HASH_MOVE, SCORE_CAPTURES, PICK };

    // part * weight / largest, for part <= largest. While largest * weight
    // fits in 32 bits the division is a 32-bit one: the same quotient, and
    // on 32-bit x86 one instruction instead of a library call.
    static std::uint64_t share_of(std::uint64_t part, std::uint64_t largest, std::uint64_t weight) {
        if (largest <= UINT32_MAX / weight) return std::uint32_t(part) * std::uint32_t(weight) / std::uint32_t(largest);
        return part * weight / largest;
    }

    // The moves not yet handed out are the only ones whose exchange can
    // still matter to the order.
    void score_captures() {
        for (int j = at; j < count; ++j)
            if (list.moves[j].capture != NULL_KIND) scores[j] += exchange(board, list.moves[j]) + CAPTURE_BONUS;
    }

    // Orders list[i..count) highest score first, equal scores in list order:
    // a stable insertion sort.
    void sort_from(int i) {
        for (int k = i + 1; k < count; ++k) {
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

    // Brings the move at index best to index i, the ones in between moving
    // up one place, so that the rest keep their order.
    void bring_forward(int best, int i) {
        const Move m = list.moves[best];
        const int s = scores[best];
        for (int j = best; j > i; --j) {
            list.moves[j] = list.moves[j - 1];
            scores[j] = scores[j - 1];
        }
        list.moves[i] = m;
        scores[i] = s;
    }

    // Makes list[i] the move a stable sort by score, highest first, would
    // put there, when list[0..i) already holds the first i. The first of
    // equal bests is taken, and bringing it forward keeps the rest in their
    // order, so move after move this is exactly the stable sort.
    void pick(int i) {
        if (i > LAZY_PICKS) return;
        if (i == LAZY_PICKS) {
            sort_from(i);
            return;
        }
        int best = i;
        for (int j = i + 1; j < count; ++j)
            if (scores[j] > scores[best]) best = j;
        bring_forward(best, i);
    }

    const Board& board;
    MoveList& list;
    Stage stage = PICK;
    bool stops_at_loss = false;
    int hash_index = 0;  // where the hash move stands, in the hash-move stage
    int count;
    int at = 0;  // the position the next move is handed out from
    // Full ints: the hash move's 30000 plus a capture bonus does not fit in
    // 16 bits.
    int scores[MoveList::CAPACITY];
};
