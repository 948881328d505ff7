#include "board/apply.hpp"

#include "board/attacks.hpp"

Bitboard attacks(const Board& b, Color c) {
    const Bitboard own = b.by_color[c];
    Bitboard result = pawn_attack_set(own & b.by_kind[PAWN], c);
    for (Bitboard set = own & (b.by_kind[ROOK] | b.by_kind[QUEEN]); set;) result |= rank_file_lines(b, pop_lowest(set));
    for (Bitboard set = own & (b.by_kind[BISHOP] | b.by_kind[QUEEN]); set;)
        result |= diagonal_lines(b, pop_lowest(set));
    for (Bitboard set = own & b.by_kind[KNIGHT]; set;) result |= knight_attacks[pop_lowest(set)];
    for (Bitboard set = own & b.by_kind[KING]; set;) result |= king_attacks[pop_lowest(set)];
    return result & ~own;
}

namespace {

// A rook leaving or being taken on a corner takes that corner's right along.
void drop_corner_rights(Board& b, int from, int to) {
    constexpr int corners[4] = {0, 7, 56, 63};  // right indexes 0..3
    for (int i = 0; i < 4; ++i)
        if (from == corners[i] || to == corners[i]) b.set_castle_right(i, false);
}

// Castling moves king and rook at once. It is refused when the king stands in
// check or passes over or lands on an attacked square.
bool castle(Board& b, Color mover, bool kingside) {
    const int home = mover == WHITE ? 0 : 56;
    const int king_from = home + 4;
    const int king_to = home + (kingside ? 6 : 2);
    const int rook_from = home + (kingside ? 7 : 0);
    const int rook_to = home + (kingside ? 5 : 3);
    const Bitboard path = kingside ? (masks_0[home + 4] | masks_0[home + 5] | masks_0[home + 6])
                                   : (masks_0[home + 2] | masks_0[home + 3] | masks_0[home + 4]);
    if (attacks(b, other(mover)) & path) return false;
    b.clear_square(king_from);
    b.clear_square(rook_from);
    b.set_piece(KING, mover, king_to);
    b.set_piece(ROOK, mover, rook_to);
    b.set_to_move(other(mover));
    if (mover == WHITE)
        b.castle_flags |= kingside ? WHITE_CASTLED_KINGSIDE : WHITE_CASTLED_QUEENSIDE;
    else
        b.castle_flags |= kingside ? BLACK_CASTLED_KINGSIDE : BLACK_CASTLED_QUEENSIDE;
    return true;
}

}  // namespace

bool apply(Board& b, Move m) {
    // Taking the king is never a legal move: the game ended a move earlier.
    // Only a position set up by hand can offer it, and refusing it keeps both
    // kings on the board.
    if (m.capture == KING) return false;

    const Color mover = b.side_to_move();
    const int from = m.from, to = m.to;

    // Both clocks stop at their largest value rather than wrap round.
    b.half_move_clock = m.is_capture() ? 0 : std::uint16_t(b.half_move_clock + (b.half_move_clock < UINT16_MAX));
    if (mover == BLACK && b.move_number < INT16_MAX) ++b.move_number;
    b.last_move = m;

    if (m.kind != PAWN) {
        b.set_ep_square(0);
        if (m.kind == KING) {
            const bool queenside = is_queenside_castle(m), kingside = is_kingside_castle(m);
            b.set_castle_right(mover == WHITE ? WHITE_QUEENSIDE : BLACK_QUEENSIDE, false);
            b.set_castle_right(mover == WHITE ? WHITE_KINGSIDE : BLACK_KINGSIDE, false);
            if (queenside || kingside) return castle(b, mover, kingside);
        }
        if (m.kind == ROOK || m.capture == ROOK) drop_corner_rights(b, from, to);
    } else {
        b.half_move_clock = 0;
        if (m.en_passant) b.clear_square(mover == WHITE ? b.ep_square - 8 : b.ep_square + 8);
        if (mover == WHITE && rank_of(from) == 1 && rank_of(to) == 3)
            b.set_ep_square(from + 8);
        else if (mover == BLACK && rank_of(from) == 6 && rank_of(to) == 4)
            b.set_ep_square(from - 8);
        else
            b.set_ep_square(0);
        if (m.capture == ROOK) drop_corner_rights(b, from, to);
    }

    b.set_to_move(other(mover));
    b.clear_square(from);
    b.clear_square(to);
    b.set_piece(m.promote != NULL_KIND ? Kind(m.promote) : Kind(m.kind), mover, to);

    return !is_attacked(b, king_square(b, mover), other(mover));
}
