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
    for (int i = 0; i < CASTLE_RIGHT_COUNT; ++i)
        if (from == CASTLING_RIGHTS[i].rook_from || to == CASTLING_RIGHTS[i].rook_from) b.set_castle_right(i, false);
}

// Castling moves king and rook at once. It is refused when the king stands in
// check or passes over or lands on an attacked square.
bool castle(Board& b, const CastlingRight& right) {
    const Color mover = right.color;
    if (attacks(b, other(mover)) & right.king_path) return false;
    b.clear_square(right.king_from);
    b.clear_square(right.rook_from);
    b.set_piece(KING, mover, right.king_to);
    b.set_piece(ROOK, mover, right.rook_to);
    b.set_to_move(other(mover));
    b.castle_flags |= right.castled_flag;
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
            b.set_castle_right(castle_right(mover, false), false);
            b.set_castle_right(castle_right(mover, true), false);
            if (queenside || kingside) return castle(b, castling_right(mover, kingside));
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
