#include "movegen/perft.hpp"

#include <ostream>

#include "board/apply.hpp"
#include "movegen/genmoves.hpp"
#include "notation/notation.hpp"

namespace {

// The four occupancies as they stand after a move, without touching the
// board: enough for the slider lookups of the king-safety test.
struct Occupancy {
    Bitboard plain, r45, r90, r135;

    Occupancy(const Board& b, int from, int to)
        : plain((b.occupied & ~masks_0[from]) | masks_0[to]),
          r45((b.occupied_45 & ~masks_45[from]) | masks_45[to]),
          r90((b.occupied_90 & ~masks_90[from]) | masks_90[to]),
          r135((b.occupied_135 & ~masks_135[from]) | masks_135[to]) {}
};

// Whether square s is attacked by the pieces in theirs (a subset of the board's
// enemy pieces, a captured one already taken out) on the given occupancy.
bool attacked_after(const Board& b, int s, Bitboard theirs, Color them, const Occupancy& occ) {
    const Bitboard straight = theirs & (b.by_kind[ROOK] | b.by_kind[QUEEN]);
    if (straight && (rank_attacks[s][(occ.plain >> (8 * rank_of(s))) & 255] |
                     file_attacks[s][(occ.r90 >> (8 * file_of(s))) & 255]) &
                        straight)
        return true;
    const Bitboard diagonal = theirs & (b.by_kind[BISHOP] | b.by_kind[QUEEN]);
    if (diagonal && (diag_45_attacks[s][(occ.r45 >> diag_shift_45[s]) & 255] |
                     diag_135_attacks[s][(occ.r135 >> diag_shift_135[s]) & 255]) &
                        diagonal)
        return true;
    if (knight_attacks[s] & theirs & b.by_kind[KNIGHT]) return true;
    if (king_attacks[s] & theirs & b.by_kind[KING]) return true;
    // The enemy pawns that attack s stand where s's own-side pawn attacks go.
    return pawn_attack_set(masks_0[s], other(them)) & theirs & b.by_kind[PAWN];
}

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
            legal += !attacked_after(b, to, enemy & ~masks_0[to], them, Occupancy(b, from, to));
        } else if (!checked && !(king_lines & masks_0[from])) {
            ++legal;
        } else {
            legal += !attacked_after(b, king, enemy & ~masks_0[to], them, Occupancy(b, from, to));
        }
    }
    return legal;
}

}  // namespace

std::uint64_t perft(const Board& b, int depth) {
    if (depth <= 0) return 1;
    if (depth == 1) return std::uint64_t(count_leaves(b));
    MoveList list;
    generate_moves(b, list);
    std::uint64_t leaves = 0;
    for (Move m : list) {
        Board copy = b;
        if (apply(copy, m)) leaves += perft(copy, depth - 1);
    }
    return leaves;
}

void div(const Board& b, int depth, std::ostream& out) {
    MoveList list;
    generate_moves(b, list);
    for (Move m : list) {
        Board copy = b;
        out << to_coordinate(m) << ' ';
        if (apply(copy, m)) out << perft(copy, depth - 1) << '\n';
    }
}

int test_hashing(const Board& b, int depth, std::ostream& out) {
    MoveList list;
    generate_moves(b, list);
    int visited = 1;
    if (b.compute_hash() != b.hash) {
        out << "FAIL at depth: " << depth << '\n';
        visited = 0;
    }
    if (depth <= 0) return 1;
    for (Move m : list) {
        Board copy = b;
        if (apply(copy, m)) visited += test_hashing(copy, depth - 1, out);
    }
    return visited;
}
