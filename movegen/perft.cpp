#include "movegen/perft.hpp"

#include <ostream>

#include "board/apply.hpp"
#include "board/attacks.hpp"
#include "movegen/genmoves.hpp"

namespace {

// The number of legal moves, found without making them. A move is legal when
// the mover's king is not attacked afterwards, which needs only the new
// occupancy and the enemy pieces minus the captured one. Away from check,
// a piece that stands on none of the king's lines cannot uncover it, so its
// moves need no test at all. En passant (two squares leave) and castling
// (attacked transit squares) go through apply, the one authority.
int count_leaves(const Board& b) {
    MoveList list;
    generate_moves(b, list);
    const Color us = b.side_to_move(), them = other(us);
    const int king = bit_scan(b.pieces(us, KING));
    const Bitboard enemy = b.by_color[them];
    const bool checked = is_attacked(b, king, them);
    const Bitboard king_lines =
        rank_attacks[king][0] | file_attacks[king][0] | diag_45_attacks[king][0] | diag_135_attacks[king][0];
    int legal = 0;
    for (Move m : list) {
        if (m.capture == KING) continue;
        const int from = m.from, to = m.to;
        if (m.en_passant || (m.kind == KING && (from - to == 2 || to - from == 2))) {
            Board copy = b;
            legal += apply(copy, m);
        } else if (m.kind == KING) {
            legal += !is_attacked_by(b, to, enemy & ~masks_0[to], them, Occupancy(b, from, to));
        } else if (!checked && !(king_lines & masks_0[from])) {
            ++legal;
        } else {
            legal += !is_attacked_by(b, king, enemy & ~masks_0[to], them, Occupancy(b, from, to));
        }
    }
    return legal;
}

}  // namespace

std::uint64_t perft(const Board& b, int depth, const std::atomic<bool>* stop) {
    if (depth <= 0) return 1;
    if (depth == 1) return std::uint64_t(count_leaves(b));
    if (is_raised(stop)) return 0;
    MoveList list;
    generate_moves(b, list);
    std::uint64_t leaves = 0;
    for (Move m : list) {
        Board copy = b;
        if (apply(copy, m)) leaves += perft(copy, depth - 1, stop);
    }
    return leaves;
}

void div(const Board& b, int depth, const DivReport& report, const std::atomic<bool>* stop) {
    MoveList list;
    generate_moves(b, list);
    for (Move m : list) {
        if (is_raised(stop)) return;
        Board copy = b;
        const bool legal = apply(copy, m);
        report(m, legal, legal ? perft(copy, depth - 1, stop) : 0);
    }
}

int test_hashing(const Board& b, int depth, std::ostream& out, const std::atomic<bool>* stop) {
    MoveList list;
    generate_moves(b, list);
    int visited = 1;
    if (b.compute_hash() != b.hash) {
        out << "FAIL at depth: " << depth << '\n';
        visited = 0;
    }
    if (depth <= 0) return 1;
    if (is_raised(stop)) return visited;
    for (Move m : list) {
        Board copy = b;
        if (apply(copy, m)) visited += test_hashing(copy, depth - 1, out, stop);
    }
    return visited;
}
