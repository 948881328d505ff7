#include "search/exchange.hpp"

#include <algorithm>

#include "board/attacks.hpp"

namespace {

// The exchange evaluator plays the captures on one square on a private
// occupancy alone: a piece that captures leaves its square, which is all a
// slider behind it needs to join in. The pieces themselves are read from the
// board, minus those whose squares have been vacated.
void vacate(Occupancy& occ, int square) {
    occ.plain &= ~masks_0[square];
    occ.r45 &= ~masks_45[square];
    occ.r90 &= ~masks_90[square];
    occ.r135 &= ~masks_135[square];
}

Bitboard diagonal_attackers(const Board& b, int square, const Occupancy& occ) {
    const Bitboard lines = diag_45_attacks[square][diag_45_index(occ.r45, square)] |
                           diag_135_attacks[square][diag_135_index(occ.r135, square)];
    return lines & (b.by_kind[BISHOP] | b.by_kind[QUEEN]) & occ.plain;
}

Bitboard straight_attackers(const Board& b, int square, const Occupancy& occ) {
    const Bitboard lines =
        rank_attacks[square][rank_index(occ.plain, square)] | file_attacks[square][file_index(occ.r90, square)];
    return lines & (b.by_kind[ROOK] | b.by_kind[QUEEN]) & occ.plain;
}

// Every piece of either colour that attacks square on the occupancy.
Bitboard attackers_of(const Board& b, int square, const Occupancy& occ) {
    const Bitboard target = square_bit(square);
    const Bitboard pawns = (pawn_attack_set(target, BLACK) & b.pieces(WHITE, PAWN)) |
                           (pawn_attack_set(target, WHITE) & b.pieces(BLACK, PAWN));
    const Bitboard leapers = (knight_attacks[square] & b.by_kind[KNIGHT]) | (king_attacks[square] & b.by_kind[KING]);
    return ((pawns | leapers) & occ.plain) | diagonal_attackers(b, square, occ) | straight_attackers(b, square, occ);
}

struct Attacker {
    int from;
    Kind kind;
};

// The cheapest of colour c's attackers: pawns (for White the one on
// square - 7 before square - 9, for Black square + 7 before square + 9),
// knights, bishops, rooks, queens, the king; among one kind the lowest
// square. Pins and king safety are not considered.
Attacker cheapest_attacker(const Board& b, Bitboard attackers, Color c) {
    const Bitboard own = attackers & b.by_color[c];
    if (!own) return {0, NULL_KIND};
    if (const Bitboard pawns = own & b.by_kind[PAWN])
        return {c == WHITE ? highest_square(pawns) : bit_scan(pawns), PAWN};
    for (Kind k : {KNIGHT, BISHOP, ROOK, QUEEN, KING})
        if (const Bitboard set = own & b.by_kind[k]) return {bit_scan(set), k};
    return {0, NULL_KIND};
}

}  // namespace

// A swap list: the value each capture takes off the square, in the order of
// the sequence, then folded back from the last capture, where each side
// takes the better of going on and stopping. The attackers are found once;
// a piece leaving a line through the square uncovers whatever stands behind
// it on that line. At most every piece on the square's lines and knight
// squares takes part.
int exchange(const Board& b, Move m) {
    constexpr int MAX_CAPTURES = 64;
    const int square = m.to;
    const Color mover = b.side_to_move();
    Occupancy occ(b);
    vacate(occ, m.from);
    if (m.en_passant) vacate(occ, mover == WHITE ? square - 8 : square + 8);
    Bitboard attackers = attackers_of(b, square, occ);
    const Bitboard diagonal_rays = diag_45_attacks[square][0] | diag_135_attacks[square][0];
    const Bitboard straight_rays = rank_attacks[square][0] | file_attacks[square][0];

    int taken[MAX_CAPTURES];
    int captures = 0;
    int on_square = value_of(m.promote != NULL_KIND ? Kind(m.promote) : Kind(m.kind));
    for (Color side = other(mover); captures < MAX_CAPTURES; side = other(side)) {
        const Attacker a = cheapest_attacker(b, attackers, side);
        if (a.kind == NULL_KIND) break;
        taken[captures++] = on_square;
        on_square = kind_value[a.kind];
        vacate(occ, a.from);
        attackers &= ~square_bit(a.from);
        if (diagonal_rays & square_bit(a.from)) attackers |= diagonal_attackers(b, square, occ);
        if (straight_rays & square_bit(a.from)) attackers |= straight_attackers(b, square, occ);
    }

    int reply = 0;
    while (captures > 0) reply = taken[--captures] - std::max(0, reply);
    return value_of(m.capture) - std::max(0, reply);
}

// A recapture is never a promotion: the pawn stays a pawn in the exchange.
Move least_valuable_capture(const Board& b, int square) {
    const Color c = b.side_to_move();
    const Occupancy occ(b);
    const Attacker a = cheapest_attacker(b, attackers_of(b, square, occ), c);
    if (a.kind == NULL_KIND) return NULL_MOVE;
    return Move::normal(a.from, square, c, a.kind, b.kind_on(square));
}
