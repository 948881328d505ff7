#include <climits>
#include <initializer_list>

#include "board/apply.hpp"
#include "movegen/genmoves.hpp"

// Legal moves counted without making them. What decides a move's legality is
// found once for the position: the pieces that give check and the own pieces
// pinned to the king. A piece that is neither pinned nor needed against a
// check may go to every square it attacks, so its moves are a population
// count; only the king's moves, en passant (two squares empty at once) and
// castling (the squares the king crosses) are tested one by one, on the
// occupancy the move leaves, exactly as apply() would judge them.

namespace {

// The pseudo-legal generator stops at a move list's capacity. Positions that
// could reach it (only made-up ones can) are counted through the list, so
// that every count agrees with generating and applying.
int most_pseudo_legal_moves(const Board& b, Color us) {
    const Bitboard own = b.by_color[us];
    const Bitboard seventh = us == WHITE ? RANK_1 << 48 : RANK_1 << 8;
    const Bitboard pawns = own & b.by_kind[PAWN];
    return 27 * pop_count(own & b.by_kind[QUEEN]) + 14 * pop_count(own & b.by_kind[ROOK]) +
           13 * pop_count(own & b.by_kind[BISHOP]) + 8 * pop_count(own & b.by_kind[KNIGHT]) + 8 + 2 +
           12 * pop_count(pawns & seventh) + 4 * pop_count(pawns & ~seventh);
}

int count_by_making(const Board& b, int enough) {
    MoveList list;
    generate_moves(b, list);
    int legal = 0;
    for (Move m : list) {
        Board copy = b;
        if (apply(copy, m) && ++legal >= enough) break;
    }
    return legal;
}

// The moves of a set of pawns onto the allowed squares: pushes, double steps
// and captures, each arrival on the last rank being four promotions. En
// passant is not among them.
int count_pawn_moves(const Board& b, Color us, Bitboard pawns, Bitboard allowed) {
    const Bitboard empty = ~b.occupied;
    const Bitboard capturable = b.by_color[other(us)] & ~b.by_kind[KING];
    Bitboard single, twice, captures;
    if (us == WHITE) {
        single = (pawns << 8) & empty;
        twice = ((single & RANK_1 << 16) << 8) & empty;
    } else {
        single = (pawns >> 8) & empty;
        twice = ((single & RANK_1 << 40) >> 8) & empty;
    }
    const Bitboard last_rank = us == WHITE ? RANK_1 << 56 : RANK_1;
    single &= allowed;
    twice &= allowed;
    int moves = pop_count(single & ~last_rank) + 4 * pop_count(single & last_rank) + pop_count(twice);
    const Bitboard left = us == WHITE ? (pawns & NOT_FILE_A) << 7 : (pawns & NOT_FILE_H) >> 7;
    const Bitboard right = us == WHITE ? (pawns & NOT_FILE_H) << 9 : (pawns & NOT_FILE_A) >> 9;
    for (Bitboard side : {left, right}) {
        captures = side & capturable & allowed;
        moves += pop_count(captures & ~last_rank) + 4 * pop_count(captures & last_rank);
    }
    return moves;
}

// The squares a piece of a kind attacks from a square, on the board's
// occupancy.
Bitboard piece_targets(const Board& b, Kind k, int s) {
    switch (k) {
        case KNIGHT:
            return knight_attacks[s];
        case BISHOP:
            return diagonal_lines(b, s);
        case ROOK:
            return rank_file_lines(b, s);
        case QUEEN:
            return rank_file_lines(b, s) | diagonal_lines(b, s);
        default:
            return 0;
    }
}

// The whole line (rank, file or diagonal) through the king and a square on
// one of its lines: a pinned piece may move along it and nowhere else.
Bitboard line_through(int king, int s) {
    const Bitboard lines[4] = {rank_attacks[king][0], file_attacks[king][0], diag_45_attacks[king][0],
                               diag_135_attacks[king][0]};
    for (Bitboard line : lines)
        if (line & square_bit(s)) return line;
    return 0;
}

// Whether an own pawn capturing en passant from a square leaves the king
// safe: the pawn leaves its square, the captured pawn its own, and the
// capturing pawn arrives on the en-passant square.
bool en_passant_is_legal(const Board& b, int king, Color us, int from) {
    const int to = b.ep_square;
    const int taken = us == WHITE ? to - 8 : to + 8;
    Occupancy occ(b, from, to);
    occ.plain &= ~masks_0[taken];
    occ.r45 &= ~masks_45[taken];
    occ.r90 &= ~masks_90[taken];
    occ.r135 &= ~masks_135[taken];
    const Color them = other(us);
    return !is_attacked_by(b, king, b.by_color[them] & ~masks_0[taken], them, occ);
}

// Castling needs its right, empty squares between king and rook, and no
// attacked square on the king's path (its start, crossing and landing
// squares), as apply() judges it; the squares are tested one by one.
int count_castling(const Board& b, Color us) {
    const Color them = other(us);
    int moves = 0;
    for (bool kingside : {false, true}) {
        const CastlingRight& right = castling_right(us, kingside);
        if (!b.has_castle_right(castle_right(us, kingside)) || (b.occupied & right.between)) continue;
        bool safe = true;
        for (Bitboard path = right.king_path; path && safe;) safe = !is_attacked(b, pop_lowest(path), them);
        moves += safe;
    }
    return moves;
}

// Counts the legal moves of the side to move, stopping once it has found
// enough of them.
int legal_moves(const Board& b, int enough) {
    const Color us = b.side_to_move(), them = other(us);
    if (most_pseudo_legal_moves(b, us) >= MoveList::CAPACITY) return count_by_making(b, enough);

    const Bitboard own = b.by_color[us], enemy = b.by_color[them];
    const Bitboard enemy_king = enemy & b.by_kind[KING];
    const int king = king_square(b, us);
    int moves = 0;

    // The king: each square tested on the occupancy it leaves behind.
    for (Bitboard set = king_attacks[king] & ~own & ~enemy_king; set;) {
        const int to = pop_lowest(set);
        if (!is_attacked_by(b, to, enemy & ~masks_0[to], them, Occupancy(b, king, to)) && ++moves >= enough)
            return moves;
    }

    // Checks and pins, read off the king's lines.
    const Bitboard straight = rank_file_lines(b, king), diagonal = diagonal_lines(b, king);
    const Bitboard straight_sliders = enemy & (b.by_kind[ROOK] | b.by_kind[QUEEN]);
    const Bitboard diagonal_sliders = enemy & (b.by_kind[BISHOP] | b.by_kind[QUEEN]);
    const Bitboard checkers = (straight & straight_sliders) | (diagonal & diagonal_sliders) |
                              (knight_attacks[king] & enemy & b.by_kind[KNIGHT]) |
                              (pawn_attack_set(masks_0[king], us) & enemy & b.by_kind[PAWN]) |
                              (king_attacks[king] & enemy_king);
    // En passant, tested whole: it empties two squares at once.
    if (b.ep_square)
        for (Bitboard set = pawn_attack_set(masks_0[b.ep_square], them) & own & b.by_kind[PAWN]; set;)
            moves += en_passant_is_legal(b, king, us, pop_lowest(set));
    if (checkers & (checkers - 1)) return moves;  // double check: only the king may move

    const Bitboard pinned = pinned_pieces(b, us, king);

    // Against a check only capturing the checker or stepping between helps.
    Bitboard allowed = ~own & ~enemy_king;
    if (checkers) {
        const int checker = bit_scan(checkers);
        allowed = checkers;
        if (straight & checkers) allowed |= rank_file_lines(b, checker) & straight;
        if (diagonal & checkers) allowed |= diagonal_lines(b, checker) & diagonal;
        allowed &= ~enemy_king;
    }

    const Bitboard free = own & ~pinned;
    moves += count_pawn_moves(b, us, free & b.by_kind[PAWN], allowed);
    for (Kind k : {KNIGHT, BISHOP, ROOK, QUEEN})
        for (Bitboard set = free & b.by_kind[k]; set;)
            moves += pop_count(piece_targets(b, k, pop_lowest(set)) & allowed);
    if (moves >= enough) return moves;

    // A pinned piece stays on its line, and cannot help against a check.
    if (!checkers) {
        for (Bitboard set = pinned; set;) {
            const int s = pop_lowest(set);
            const Bitboard line = allowed & line_through(king, s);
            const Kind k = b.kind_on(s);
            moves += k == PAWN ? count_pawn_moves(b, us, masks_0[s], line) : pop_count(piece_targets(b, k, s) & line);
        }
        moves += count_castling(b, us);
    }
    return moves;
}

}  // namespace

int count_legal_moves(const Board& b) { return legal_moves(b, INT_MAX); }

bool any_legal_move(const Board& b) { return legal_moves(b, 1) > 0; }
