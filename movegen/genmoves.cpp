/*
 * Appends pseudo-legal moves to a list by taking target squares out of bitboards, lowest first.
 * The full and the captures-only generator share the pawn and piece steps: a target mask decides
 * which piece moves count, a flag drops the pawn pushes, and only the full one adds castling. The
 * king's safety is not tested here, so a listed move still has to pass apply().
 */
#include "movegen/genmoves.hpp"

#include <initializer_list>

namespace {

constexpr Kind PROMOTION_ORDER[4] = {ROOK, KNIGHT, BISHOP, QUEEN};

void add_targets(const Board& b, MoveList& list, int from, Kind kind, Bitboard targets) {
    const Color us = b.side_to_move();
    while (targets) {
        const int to = pop_lowest(targets);
        // kind_on gives NULL_KIND for an empty square, so quiet moves and captures share this
        // call.
        list.push(Move::normal(from, to, us, kind, b.kind_on(to)));
    }
}

// One pawn's targets are walked from the lowest square up; each is a
// promotion (four moves), a capture, a push or the en-passant capture.
void add_pawn_moves(const Board& b, MoveList& list, bool captures_only) {
    const Color us = b.side_to_move();
    const Bitboard enemy = b.by_color[other(us)];
    const Bitboard empty = ~b.occupied;
    // 0 means no en-passant square; without the test, a1 would become a target.
    const Bitboard ep = b.ep_square ? masks_0[b.ep_square] : 0;
    const Bitboard last_rank = us == WHITE ? RANK_1 << 56 : RANK_1;
    // Only captures wanted: only the pawns that attack something.
    Bitboard pawns = b.pieces(us, PAWN);
    // The attack is turned round: a Black pawn on d5 would attack c4 and e4, the very squares from
    // which White pawns attack d5.
    if (captures_only) pawns &= pawn_attack_set(enemy | ep, other(us));
    while (pawns) {
        const int from = pop_lowest(pawns);
        const Bitboard pawn = masks_0[from];
        const Bitboard diagonals = pawn_attack_set(pawn, us);
        Bitboard targets = diagonals & (enemy | ep);
        // With captures only, a promotion by a plain push is left out too; a capturing one stays.
        if (!captures_only) {
            const Bitboard single = (us == WHITE ? pawn << 8 : pawn >> 8) & empty;
            const Bitboard start_rank = us == WHITE ? RANK_1 << 8 : RANK_1 << 48;
            // A blocked first step makes single empty, so a pawn on e2 cannot jump a piece on e3
            // to reach e4.
            const Bitboard double_step =
                (pawn & start_rank) && single ? (us == WHITE ? single << 8 : single >> 8) & empty : 0;
            targets |= single | double_step;
        }
        while (targets) {
            const int to = pop_lowest(targets);
            const Kind captured = b.kind_on(to);
            if (masks_0[to] & last_rank) {
                for (Kind promoted : PROMOTION_ORDER) list.push(Move::promotion(from, to, us, promoted, captured));
            } else if (captured != NULL_KIND || file_of(to) == file_of(from)) {
                list.push(Move::normal(from, to, us, PAWN, captured));
            } else {
                // Diagonal targets are enemy pieces or the en-passant square, so an empty one on
                // another file is en passant.
                list.push(Move::en_passant_capture(from, to, us));
            }
        }
    }
}

void add_piece_moves(const Board& b, MoveList& list, Bitboard target_mask) {
    const Color us = b.side_to_move();
    for (Bitboard set = b.pieces(us, ROOK); set;) {
        const int from = pop_lowest(set);
        add_targets(b, list, from, ROOK, rank_file_lines(b, from) & target_mask);
    }
    for (Bitboard set = b.pieces(us, KNIGHT); set;) {
        const int from = pop_lowest(set);
        add_targets(b, list, from, KNIGHT, knight_attacks[from] & target_mask);
    }
    for (Bitboard set = b.pieces(us, BISHOP); set;) {
        const int from = pop_lowest(set);
        add_targets(b, list, from, BISHOP, diagonal_lines(b, from) & target_mask);
    }
    for (Bitboard set = b.pieces(us, QUEEN); set;) {
        const int from = pop_lowest(set);
        add_targets(b, list, from, QUEEN, (rank_file_lines(b, from) | diagonal_lines(b, from)) & target_mask);
    }
    const Bitboard kings = b.pieces(us, KING);
    // bit_scan needs a set bit, so a side without a king adds no king moves.
    if (kings) {
        const int from = bit_scan(kings);
        add_targets(b, list, from, KING, king_attacks[from] & target_mask);
    }
}

// Castling needs the right and empty squares between king and rook; whether
// the king crosses an attacked square is apply()'s test. King-side first.
void add_castling(const Board& b, MoveList& list) {
    const Color us = b.side_to_move();
    for (const bool kingside : {true, false}) {
        const CastlingRight& right = castling_right(us, kingside);
        // King and rook are not looked up: the right itself stands for both being at home.
        if (b.has_castle_right(castle_right(us, kingside)) && !(b.occupied & right.between))
            list.push(Move::castle(us, kingside));
    }
}

}  // namespace

void generate_moves(const Board& b, MoveList& list) {
    add_pawn_moves(b, list, false);
    add_piece_moves(b, list, ~b.by_color[b.to_move]);
    add_castling(b, list);
}

void generate_captures(const Board& b, MoveList& list) {
    add_pawn_moves(b, list, true);
    add_piece_moves(b, list, b.by_color[other(b.side_to_move())]);
}
