#include "search/move_picker.hpp"

#include <cstring>

#include "eval/eval.hpp"
#include "search/exchange.hpp"
#include "search/score.hpp"

namespace {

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

// count * weight / largest, for count <= largest. While largest * weight
// fits in 32 bits the division is a 32-bit one: the same quotient, and on
// 32-bit x86 one instruction instead of a library call.
std::uint64_t share_of(std::uint64_t count, std::uint64_t largest, std::uint64_t weight) {
    if (largest <= UINT32_MAX / weight) return std::uint32_t(count) * std::uint32_t(weight) / std::uint32_t(largest);
    return count * weight / largest;
}

}  // namespace

void MoveHistory::clear() {
    std::memset(counts, 0, sizeof counts);
    std::memset(mates, 0, sizeof mates);
    counts_max = mates_max = 0;
}

MovePicker::MovePicker(const Board& b, MoveList& moves, Move hash_move, const MoveHistory& history)
    : board(b), list(moves), stage(SCORE_CAPTURES), end(moves.count) {
    const int flip_mask = flip[b.side_to_move()][0];  // the piece-square orientation: s ^ flip_mask
    const bool any_mates = history.mates_max != 0;
    const std::uint64_t max = history.counts_max;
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
            if (const std::uint64_t mate = history.mates[f][t]; mate != 0)
                score += int(share_of(mate, history.mates_max, MATE_HISTORY_WEIGHT));
        if (const std::uint64_t h = history.counts[f][t]; h != 0)
            score += int(max < HISTORY_PRODUCT_LIMIT ? share_of(h, max, HISTORY_WEIGHT) : h / (max / HISTORY_WEIGHT));
        scores[i] = score;
    }
    if (hash_move != NULL_MOVE)
        for (int i = 0; i < list.count; ++i)
            if (list.moves[i] == hash_move) {
                scores[i] += HASH_MOVE_BONUS;
                hash_index = i;
                stage = HASH_MOVE;
                break;
            }
}

MovePicker::MovePicker(const Board& b, MoveList& captures)
    : board(b), list(captures), stage(PICK), stops_at_loss(true), end(captures.count) {
    for (int i = 0; i < list.count; ++i) scores[i] = Score(exchange(b, list.moves[i]));
}

// The moves not yet handed out are the only ones whose exchange can still
// matter to the order.
void MovePicker::score_captures() {
    for (int j = handed_out; j < list.count; ++j)
        if (list.moves[j].capture != NULL_KIND) scores[j] += exchange(board, list.moves[j]) + CAPTURE_BONUS;
}

// Orders list[i..count) highest score first, equal scores in list order:
// a stable insertion sort.
void MovePicker::sort_from(int i) {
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
