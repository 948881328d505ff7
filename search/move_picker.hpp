#pragma once

#include <cstdint>

#include "board/board.hpp"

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
// in place. Moves of equal score come in list order (the generator's), as a
// stable sort would give them: most nodes that cut off do so on one of their
// first moves and the others search every move, so the first two are picked
// one at a time and the rest sorted at once.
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
    MovePicker(const Board& b, MoveList& moves, Move hash_move, const MoveHistory& history);

    // The captures of a quiescence node.
    MovePicker(const Board& b, MoveList& captures);

    // The next move, or NULL_MOVE once there is none.
    Move next() {
        if (handed_out >= end) return NULL_MOVE;
        if (stage == HASH_MOVE) {
            stage = SCORE_CAPTURES;
            bring_forward(hash_index, 0);
            return list.moves[handed_out++];
        }
        if (stage == SCORE_CAPTURES) {
            score_captures();
            stage = PICK;
        }
        pick(handed_out);
        if (stops_at_loss && scores[handed_out] < 0) {
            end = handed_out;
            return NULL_MOVE;
        }
        return list.moves[handed_out++];
    }

    // The move next() gives next, asked for once a move other than the hash
    // move has been handed out (so the captures are scored) and before the
    // list's end: the first of the best remaining, which is what picking or
    // sorting brings forward, or the move already in place once the rest are
    // sorted.
    Move upcoming() const {
        if (handed_out > LAZY_PICKS) return list.moves[handed_out];
        int best = handed_out;
        for (int j = handed_out + 1; j < list.count; ++j)
            if (scores[j] > scores[best]) best = j;
        return list.moves[best];
    }

  private:
    static constexpr int LAZY_PICKS = 2;

    enum Stage { HASH_MOVE, SCORE_CAPTURES, PICK };

    void score_captures();
    void sort_from(int i);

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
        for (int j = i + 1; j < list.count; ++j)
            if (scores[j] > scores[best]) best = j;
        bring_forward(best, i);
    }

    const Board& board;
    MoveList& list;
    Stage stage = PICK;
    bool stops_at_loss = false;
    int hash_index = -1;
    int handed_out = 0;
    int end;
    // Full ints: the hash move's 30000 plus a capture bonus does not fit in
    // 16 bits.
    int scores[MoveList::CAPACITY];
};
