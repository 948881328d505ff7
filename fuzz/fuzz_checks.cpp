/*
 * Works out by a second route what a board should hold and aborts at the first difference.
 * check_move_texts drives most of it: it plays each generated move on a copy and hands each legal
 * result to check_board, which rebuilds the derived fields from the pieces, and to
 * check_move_effect, which predicts both colour sets from the move. The fuzz targets call
 * fuzz_init_tables before they touch a board.
 */
#include "fuzz/fuzz_checks.hpp"

#include <sanitizer/common_interface_defs.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "board/apply.hpp"
#include "board/attacks.hpp"
#include "movegen/genmoves.hpp"
#include "notation/fen.hpp"
#include "notation/notation.hpp"

void fuzz_check_failed(const char* expression, const char* file, int line) {
    // The sanitizer's report channel survives libFuzzer's -close_fd_mask.
    char summary[512];
    std::snprintf(summary, sizeof summary, "fuzz check failed: %s (%s:%d)", expression, file, line);
    __sanitizer_report_error_summary(summary);
    std::abort();
}

void fuzz_init_tables() {
    // The initialiser of a local static runs on the first call only, so each input may call this
    // again cheaply.
    static const bool built = [] {
        seed_random(5489);
        init_tables();
        return true;
    }();
    (void)built;
}

namespace {

constexpr std::uint8_t RIGHTS_MASK =
    WHITE_QUEENSIDE_RIGHT | WHITE_KINGSIDE_RIGHT | BLACK_QUEENSIDE_RIGHT | BLACK_KINGSIDE_RIGHT;

bool right_fits(const Board& b, int right) {
    const Color c = right < 2 ? WHITE : BLACK;
    const int home = c == WHITE ? 0 : 56;
    // For Black king-side, home is 56, so the king must stand on 60 (e8) and the rook on 63 (h8).
    const int rook = home + (right == WHITE_KINGSIDE || right == BLACK_KINGSIDE ? 7 : 0);
    return (b.pieces(c, KING) & square_bit(home + 4)) && (b.pieces(c, ROOK) & square_bit(rook));
}

// The en-passant square lies behind a pawn of the side that just moved,
// on the third rank from that side, and is empty.
bool en_passant_fits(const Board& b) {
    // Square 0 is a1, which can never be an en-passant square, so 0 serves as none.
    if (b.ep_square == 0) return true;
    const Color mover = other(b.side_to_move());
    const int square = b.ep_square;
    // After White's e2-e4 the square is e3 (20), the pawn stands on 28 and the rank index is 2;
    // after Black's e7-e5 they are 44, 36 and 5.
    const int pawn = mover == WHITE ? square + 8 : square - 8;
    const int rank = mover == WHITE ? 2 : 5;
    return rank_of(square) == rank && b.kind_on(square) == NULL_KIND && (b.pieces(mover, PAWN) & square_bit(pawn));
}

}  // namespace

void check_board(const Board& b) {
    FUZZ_CHECK((b.by_color[WHITE] & b.by_color[BLACK]) == 0);
    FUZZ_CHECK((b.by_color[WHITE] | b.by_color[BLACK]) == b.occupied);
    Bitboard kinds = 0;
    // The running union shows a square claimed by two kinds at once; comparing it with occupied
    // afterwards shows a piece without a kind or a kind without a piece.
    for (int k = PAWN; k <= KING; ++k) {
        FUZZ_CHECK((kinds & b.by_kind[k]) == 0);
        kinds |= b.by_kind[k];
    }
    FUZZ_CHECK(kinds == b.occupied);
    FUZZ_CHECK(b.pieces(WHITE, KING) != 0 && b.pieces(BLACK, KING) != 0);
    FUZZ_CHECK(b.to_move == WHITE || b.to_move == BLACK);

    // fresh is filled through the setters alone, so its derived fields owe nothing to the history
    // of b, whose own may have been carried through moves.
    Board fresh = Board::empty();
    for (int s = 0; s < 64; ++s)
        if (b.kind_on(s) != NULL_KIND) fresh.set_piece(b.kind_on(s), b.color_on(s), s);
    fresh.set_to_move(b.side_to_move());
    for (int i = 0; i < 4; ++i) fresh.set_castle_right(i, b.has_castle_right(i));
    fresh.set_ep_square(b.ep_square);
    FUZZ_CHECK(fresh.occupied_45 == b.occupied_45);
    FUZZ_CHECK(fresh.occupied_90 == b.occupied_90);
    FUZZ_CHECK(fresh.occupied_135 == b.occupied_135);
    FUZZ_CHECK(b.compute_hash() == b.hash);
    FUZZ_CHECK(fresh.hash == b.hash);
    FUZZ_CHECK(fresh.pawn_hash == b.pawn_hash);
    FUZZ_CHECK(fresh.material[WHITE] == b.material[WHITE] && fresh.material[BLACK] == b.material[BLACK]);
    FUZZ_CHECK(fresh.pst_sum[WHITE] == b.pst_sum[WHITE] && fresh.pst_sum[BLACK] == b.pst_sum[BLACK]);

    for (int right = 0; right < 4; ++right) FUZZ_CHECK(!b.has_castle_right(right) || right_fits(b, right));
    FUZZ_CHECK(en_passant_fits(b));
}

bool same_position(const Board& a, const Board& b) {
    for (int c = 0; c < 2; ++c)
        if (a.by_color[c] != b.by_color[c]) return false;
    for (int k = 0; k < KIND_COUNT; ++k)
        if (a.by_kind[k] != b.by_kind[k]) return false;
    // The flags are masked so that bits other than the four rights cannot make equal positions
    // differ.
    return a.to_move == b.to_move && a.ep_square == b.ep_square &&
           (a.castle_flags & RIGHTS_MASK) == (b.castle_flags & RIGHTS_MASK) && a.half_move_clock == b.half_move_clock &&
           a.move_number == b.move_number && a.hash == b.hash && a.pawn_hash == b.pawn_hash;
}

void check_move_effect(const Board& before, const Board& after, Move m) {
    const Color us = before.side_to_move(), them = other(us);
    const int from = m.from, to = m.to;
    FUZZ_CHECK(before.color_on(from) == us);
    FUZZ_CHECK(before.color_on(to) != us);

    Bitboard ours = (before.by_color[us] & ~square_bit(from)) | square_bit(to);
    const int rank_base = us == WHITE ? 0 : 56;
    // A king otherwise steps one square, so two squares from its home can only be castling. For
    // White king-side the king goes 4 to 6 and the rook 7 to 5; queen-side the rook goes 0 to 3.
    if (m.kind == KING && from == rank_base + 4 && (to == rank_base + 6 || to == rank_base + 2)) {
        const bool kingside = to == rank_base + 6;
        ours &= ~square_bit(rank_base + (kingside ? 7 : 0));
        ours |= square_bit(rank_base + (kingside ? 5 : 3));
    }
    Bitboard theirs = before.by_color[them] & ~square_bit(to);
    // A pawn that changes file onto an empty square took en passant: for White's d5xc6, to is 42
    // and the captured pawn stood on 34.
    if (m.kind == PAWN && file_of(from) != file_of(to) && before.kind_on(to) == NULL_KIND) {
        const int passed = us == WHITE ? to - 8 : to + 8;
        FUZZ_CHECK(before.pieces(them, PAWN) & square_bit(passed));
        theirs &= ~square_bit(passed);
    }
    FUZZ_CHECK(after.by_color[us] == ours);
    FUZZ_CHECK(after.by_color[them] == theirs);
    FUZZ_CHECK(after.kind_on(to) == (m.promote != NULL_KIND ? Kind(m.promote) : Kind(m.kind)));
    FUZZ_CHECK(after.side_to_move() == them);
    FUZZ_CHECK(!in_check(after, us));
}

void check_fen_round_trip(const Board& b) {
    const std::string fen = to_fen(b);
    const Board read = board_from_fen_text(fen, false);
    if (!same_position(read, b)) std::fprintf(stderr, "FEN %s reads back as %s\n", fen.c_str(), to_fen(read).c_str());
    FUZZ_CHECK(same_position(read, b));
}

void check_move_texts(const Board& b) {
    MoveList list;
    generate_moves(b, list);
    int legal = 0;
    for (Move m : list) {
        Board after = b;
        const std::string san = to_san(b, m);
        if (!apply(after, m)) {
            // Castling is written bare, whether it can be played or not.
            FUZZ_CHECK(san.ends_with(" <illegal>") || san.starts_with("O-O"));
            continue;
        }
        ++legal;
        check_board(after);
        check_move_effect(b, after, m);
        const auto typed = find_generated_move(b, from_coordinate(b, to_coordinate(m)), true);
        FUZZ_CHECK(typed && *typed == m);
        const Move read = from_san(b, san);
        if (read != m) std::fprintf(stderr, "%s reads back as %s\n", san.c_str(), to_coordinate(read).c_str());
        FUZZ_CHECK(read == m);
    }
    // count_legal_moves normally counts without making moves, so this sets two separate legality
    // tests against each other.
    FUZZ_CHECK(legal == count_legal_moves(b));
}
