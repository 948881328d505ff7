/*
 * Translates between the board and the opening book's numbers. polyglot_key XORs one table entry
 * for each feature of the position, so the order of its steps does not matter. In the other
 * direction, polyglot_move decodes a book move through polyglot_move_text and keeps it only if the
 * position has such a legal move.
 */
#include "notation/polyglot.hpp"

#include "board/attacks.hpp"
#include "notation/fen.hpp"
#include "notation/notation.hpp"
#include "notation/polyglot_keys.hpp"

namespace {

// Twelve pieces of 64 squares take entries 0 to 767; four castling entries and eight file entries
// follow, which puts the side to move at 780.
constexpr int CASTLE_KEYS = 768;
constexpr int EN_PASSANT_KEYS = 772;
constexpr int WHITE_TO_MOVE_KEY = 780;

// The format's piece order: pawn, knight, bishop, rook, queen, king, each
// black then white.
int polyglot_kind(Kind k) {
    switch (k) {
        case PAWN:
            return 0;
        case KNIGHT:
            return 1;
        case BISHOP:
            return 2;
        case ROOK:
            return 3;
        case QUEEN:
            return 4;
        case KING:
            return 5;
        case NULL_KIND:
            break;
    }
    return -1;
}

// The format's castling order: white short, white long, black short, black
// long.
constexpr int CASTLE_ORDER[4] = {WHITE_KINGSIDE, WHITE_QUEENSIDE, BLACK_KINGSIDE, BLACK_QUEENSIDE};

constexpr char PROMOTION_LETTERS[] = " nbrq";

}  // namespace

std::uint64_t polyglot_key(const Board& b) {
    std::uint64_t key = 0;
    for (int square = 0; square < 64; ++square) {
        const Kind k = b.kind_on(square);
        // Empty squares must be skipped: their kind maps to -1, which would index before the
        // table.
        if (k == NULL_KIND) continue;
        const int piece = 2 * polyglot_kind(k) + (b.color_on(square) == WHITE ? 1 : 0);
        key ^= POLYGLOT_RANDOM64[64 * piece + square];
    }
    for (int i = 0; i < 4; ++i)
        if (b.has_castle_right(CASTLE_ORDER[i])) key ^= POLYGLOT_RANDOM64[CASTLE_KEYS + i];
    if (b.ep_square) {
        const Color mover = b.side_to_move();
        if (pawn_attack_set(b.pieces(mover, PAWN), mover) & square_bit(b.ep_square))
            key ^= POLYGLOT_RANDOM64[EN_PASSANT_KEYS + file_of(b.ep_square)];
    }
    if (b.side_to_move() == WHITE) key ^= POLYGLOT_RANDOM64[WHITE_TO_MOVE_KEY];
    return key;
}

std::string polyglot_move_text(const Board& b, std::uint16_t code) {
    const int to = code & 63;
    const int from = (code >> 6) & 63;
    const int promotion = (code >> 12) & 7;
    // The array's size counts the closing null, so the limit is 5 and codes 0 to 4 pass.
    if (from == to || promotion >= int(sizeof PROMOTION_LETTERS) - 1) return "";
    int landing = to;
    // From e1 (4) to its own rook on h1 (7), the king lands on 4 + 2 = 6, g1; other king moves
    // keep their target.
    if (b.kind_on(from) == KING && (from == 4 || from == 60) && b.color_on(to) == b.color_on(from) &&
        b.kind_on(to) == ROOK && rank_of(to) == rank_of(from) && (file_of(to) == 0 || file_of(to) == 7))
        landing = from + (file_of(to) == 7 ? 2 : -2);
    std::string text = square_name(from) + square_name(landing);
    if (promotion != 0) text += PROMOTION_LETTERS[promotion];
    return text;
}

std::optional<Move> polyglot_move(const Board& b, std::uint16_t code) {
    const std::string text = polyglot_move_text(b, code);
    if (text.empty()) return std::nullopt;
    return legal_move_from_coordinate(b, text);
}
