#include "notation/fen.hpp"

#include <cctype>
#include <limits>

#include "board/attacks.hpp"
#include "util/text_error.hpp"

Kind to_kind(char c) {
    switch (std::toupper(static_cast<unsigned char>(c))) {
        case 'P':
            return PAWN;
        case 'R':
            return ROOK;
        case 'N':
            return KNIGHT;
        case 'B':
            return BISHOP;
        case 'Q':
            return QUEEN;
        case 'K':
            return KING;
        default:
            throw TextError("Failure in to_kind");
    }
}

std::string square_name(int square) { return {char('a' + file_of(square)), char('1' + rank_of(square))}; }

char piece_letter(const Board& b, int rank, int file) {
    const Kind k = b.kind_at(rank, file);
    if (k == NULL_KIND) return '.';
    const char letter = to_char(k);
    return b.color_at(rank, file) == WHITE ? letter : char(std::tolower(letter));
}

namespace {

void read_placement(Board& b, std::string_view placement) {
    int base = 56, file = 0;
    for (char c : placement) {
        if (std::isalpha(static_cast<unsigned char>(c))) {
            const Kind k = to_kind(c);
            if (file > 7 || base < 0) throw TextError("FEN placement describes more than 64 squares");
            b.set_piece(k, std::isupper(static_cast<unsigned char>(c)) ? WHITE : BLACK, base + file);
            ++file;
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            file += c - '0';
        } else if (c == '/') {
            base -= 8;
            file = 0;
        }
    }
}

// A right is granted only when its king and rook stand on their squares:
// castling moves them without looking.
bool castling_fits(const Board& b, int index) {
    const CastlingRight& right = CASTLING_RIGHTS[index];
    return b.pieces(right.color, KING) & masks_0[right.king_from] &&
           b.pieces(right.color, ROOK) & masks_0[right.rook_from];
}

// K and Q for White's king-side and queen-side rights, k and q for Black's.
char castling_letter(int index) {
    const CastlingRight& right = CASTLING_RIGHTS[index];
    const char letter = right.kingside ? 'K' : 'Q';
    return right.color == WHITE ? letter : char(std::tolower(letter));
}

// An en-passant square is taken only where the last move can have been a
// double step onto the square in front of it, so that the capture removes
// that pawn and nothing else.
bool en_passant_fits(const Board& b, int square) {
    const Color mover = b.side_to_move();
    const int pawn_square = mover == WHITE ? square - 8 : square + 8;
    const int expected_rank = mover == WHITE ? 5 : 2;
    if (rank_of(square) != expected_rank) return false;
    return b.pieces(other(mover), PAWN) & masks_0[pawn_square] && b.kind_on(square) == NULL_KIND;
}

// Every rule of the game looks at the kings: a position without a king of
// each colour cannot be played from.
void check_playable(const Board& b) {
    if (!b.pieces(WHITE, KING) || !b.pieces(BLACK, KING)) throw TextError("FEN position needs a king of each colour");
    // The legality test looks at one king a side; with two, castling the
    // second could leave the first in check.
    if (pop_count(b.pieces(WHITE, KING)) > 1 || pop_count(b.pieces(BLACK, KING)) > 1)
        throw TextError("FEN position has more than one king of a colour");
}

// A clock field is read when it is all digits and fits the board's counter;
// anything else leaves the counter as it was.
template <typename Counter>
void read_counter(const Tokens& fields, std::size_t index, Counter& counter) {
    if (index >= fields.size() || !is_all_digits(fields[index]) || fields[index].size() > 6) return;
    const long long value = parse_long(fields[index]);
    if (value <= std::numeric_limits<Counter>::max()) counter = Counter(value);
}

}  // namespace

Board board_from_fen(const Tokens& fields, bool epd_fields_only) {
    Board b = Board::empty();
    if (fields.empty()) throw TextError("FEN needs a piece placement");
    read_placement(b, fields[0]);
    if (fields.size() > 1) {
        b.set_to_move(std::tolower(static_cast<unsigned char>(fields[1][0])) == 'w' ? WHITE : BLACK);
        for (int i = 0; i < CASTLE_RIGHT_COUNT; ++i) b.set_castle_right(i, false);
        if (fields.size() > 2) {
            for (char c : fields[2])
                for (int right = 0; right < CASTLE_RIGHT_COUNT; ++right)
                    if (c == castling_letter(right) && castling_fits(b, right)) b.set_castle_right(right, true);
        }
        if (fields.size() > 3 && fields[3].size() >= 2 && fields[3][0] != '-') {
            const int file = fields[3][0] - 'a', rank = fields[3][1] - '1';
            if (file >= 0 && file < 8 && rank >= 0 && rank < 8 && en_passant_fits(b, make_square(file, rank)))
                b.set_ep_square(make_square(file, rank));
        }
        if (!epd_fields_only) {
            read_counter(fields, 4, b.half_move_clock);
            read_counter(fields, 5, b.move_number);
        }
    } else {
        for (int i = 0; i < CASTLE_RIGHT_COUNT; ++i)
            if (!castling_fits(b, i)) b.set_castle_right(i, false);
    }
    check_playable(b);
    return b;
}

// The last move would have left the mover's own king attacked, and the
// side to move could take it.
Board game_position_from_fen(const Tokens& fields) {
    const Board b = board_from_fen(fields, false);
    if (in_check(b, other(b.side_to_move()))) throw TextError("FEN position: the side not to move is in check");
    return b;
}

Board board_from_fen_text(std::string_view text, bool epd_fields_only) {
    return board_from_fen(tokenize(text), epd_fields_only);
}

Board start_position() { return board_from_fen_text(START_FEN, false); }

std::string to_fen(const Board& b) {
    std::string fen;
    for (int rank = 7; rank >= 0; --rank) {
        int empty = 0;
        for (int file = 0; file < 8; ++file) {
            const char letter = piece_letter(b, rank, file);
            if (letter == '.') {
                ++empty;
                continue;
            }
            if (empty > 0) fen += char('0' + empty);
            empty = 0;
            fen += letter;
        }
        if (empty > 0) fen += char('0' + empty);
        if (rank > 0) fen += '/';
    }
    fen += b.to_move == WHITE ? " w " : " b ";
    std::string rights;
    for (const Color c : {WHITE, BLACK})
        for (const bool kingside : {true, false})
            if (b.has_castle_right(castle_right(c, kingside))) rights += castling_letter(castle_right(c, kingside));
    fen += rights.empty() ? "-" : rights;
    fen += ' ';
    fen += b.ep_square ? square_name(b.ep_square) : "-";
    fen += ' ' + std::to_string(b.half_move_clock) + ' ' + std::to_string(b.move_number);
    return fen;
}
