#include "notation/notation.hpp"

#include <cctype>

#include "board/apply.hpp"
#include "movegen/genmoves.hpp"
#include "notation/fen.hpp"
#include "util/text_error.hpp"

std::string to_coordinate(Move m) {
    std::string text = square_name(m.from) + square_name(m.to);
    if (m.promote != NULL_KIND) text += to_char(m.promote);
    return text;
}

Move from_coordinate(const Board& b, std::string_view text) {
    assert(text.size() >= 4);
    const int from = ((text[0] - 'a') + 8 * (text[1] - '1')) & 63;
    const int to = ((text[2] - 'a') + 8 * (text[3] - '1')) & 63;
    Move m = Move::normal(from, to, b.side_to_move(), b.kind_on(from), b.kind_on(to));
    if (m.kind == PAWN) {
        if (text.size() > 4) m.promote = to_kind(text[4]);
        if (file_of(from) != file_of(to) && m.capture == NULL_KIND) m.en_passant = 1;
    }
    return m;
}

std::optional<Move> find_generated_move(const Board& b, Move m, bool legal_only) {
    MoveList list;
    generate_moves(b, list);
    for (Move candidate : list) {
        if (candidate != m) continue;
        Board copy = b;
        if (!legal_only || apply(copy, candidate)) return candidate;
    }
    return std::nullopt;
}

bool is_coordinate_text(std::string_view text) {
    const auto is_file = [](char c) { return c >= 'a' && c <= 'h'; };
    const auto is_rank = [](char c) { return c >= '1' && c <= '8'; };
    if (text.size() < 4 || text.size() > 5) return false;
    if (!is_file(text[0]) || !is_rank(text[1]) || !is_file(text[2]) || !is_rank(text[3])) return false;
    return text.size() == 4 || std::string_view("qrbnQRBN").find(text[4]) != std::string_view::npos;
}

// from_coordinate drops a letter after the move of a piece other than a
// pawn, and a pawn's letter must match a generated promotion, so only the
// first case needs a test of its own.
std::optional<Move> move_from_coordinate(const Board& b, std::string_view text, bool legal_only) {
    if (!is_coordinate_text(text)) return std::nullopt;
    const Move typed = from_coordinate(b, text);
    if (text.size() > 4 && typed.kind != PAWN) return std::nullopt;
    return find_generated_move(b, typed, legal_only);
}

std::optional<Move> legal_move_from_coordinate(const Board& b, std::string_view text) {
    return move_from_coordinate(b, text, true);
}

std::string to_san(const Board& b, Move m) {
    if (m == NULL_MOVE) return "<null>";
    if (m.kind == NULL_KIND) return "<san?>";
    if (is_kingside_castle(m)) return "O-O";
    if (is_queenside_castle(m)) return "O-O-O";

    std::string text;
    if (m.kind != PAWN) text += to_char(m.kind);

    bool use_file = false, use_rank = false;
    MoveList list;
    generate_moves(b, list);
    for (Move rival : list) {
        if (rival.from == m.from || rival.kind != m.kind || rival.to != m.to) continue;
        if (rank_of(rival.from) == rank_of(m.from)) use_file = true;
        if (file_of(rival.from) == file_of(m.from)) use_rank = true;
        if (!use_file && !use_rank) use_file = true;
    }
    if (use_file || (m.kind == PAWN && m.is_capture())) text += char('a' + file_of(m.from));
    if (use_rank) text += char('1' + rank_of(m.from));
    if (m.is_capture()) text += 'x';
    text += square_name(m.to);
    if (m.promote != NULL_KIND) {
        text += '=';
        text += to_char(m.promote);
    }

    Board copy = b;
    if (!apply(copy, m)) return text + " <illegal>";
    if (in_check(copy, copy.side_to_move())) text += count_legal_moves(copy) > 0 ? '+' : '#';
    return text;
}

namespace {

// The error names the text; its context shows the board it was read on.
[[noreturn]] void san_failure(const Board& b, std::string_view text) {
    throw TextError("from_san: failed parsing " + std::string(text),
                    "Error parsing a SAN string: " + std::string(text) + '\n' + to_display(b) + '\n');
}

// A reading cursor that answers "no" past the end of the text.
struct Cursor {
    std::string_view text;
    std::size_t at = 0;

    char peek() const { return at < text.size() ? text[at] : '\0'; }
    bool take(char c) {
        if (peek() != c || c == '\0') return false;
        ++at;
        return true;
    }
    bool at_file() const { return peek() >= 'a' && peek() <= 'h'; }
    bool at_rank() const { return peek() >= '1' && peek() <= '8'; }
};

// What a SAN text names: the move, if the text names a legal one, and where
// the reading stopped. Of several legal moves that fit, the first in
// generation order is taken, and how many fit is counted. A piece or
// promotion letter that names no kind throws to_kind's TextError.
struct SanReading {
    std::optional<Move> move;
    int fits = 0;
    std::size_t end = 0;
};

// Castling is read only where it is legal, so a bad record cannot move a king
// onto an occupied square.
SanReading castling_from_san(const Board& b, bool kingside, std::size_t end) {
    const auto found = find_generated_move(b, Move::castle(b.side_to_move(), kingside), true);
    if (!found || found->kind != KING) return {};
    return {found, 1, end};
}

SanReading read_san(const Board& b, std::string_view text) {
    if (text.substr(0, 5) == "O-O-O") return castling_from_san(b, false, 5);
    if (text.substr(0, 3) == "O-O") return castling_from_san(b, true, 3);

    Cursor cursor{text};
    Kind kind = PAWN;
    if (std::isupper(static_cast<unsigned char>(cursor.peek()))) {
        kind = to_kind(cursor.peek());
        ++cursor.at;
    }
    bool capture = cursor.take('x');
    int file = -1, rank = -1;
    if (cursor.at_file()) file = cursor.text[cursor.at++] - 'a';
    if (cursor.at_rank()) rank = cursor.text[cursor.at++] - '1';
    capture = cursor.take('x') || capture;
    int from_file = -1, from_rank = -1;
    if (cursor.at_file()) {
        from_file = file;
        from_rank = rank;
        capture = cursor.take('x') || capture;
        file = cursor.text[cursor.at++] - 'a';
        rank = cursor.at_rank() ? cursor.text[cursor.at++] - '1' : -1;
    }
    Kind promote = NULL_KIND;
    if (cursor.take('=')) {
        if (cursor.peek() == '\0') return {};
        promote = to_kind(cursor.peek());
        ++cursor.at;
    }
    if (file < 0 || rank < 0) return {};
    const int target = make_square(file, rank);

    // The legal moves that fit the text. The promotion must fit as well: a
    // pawn reaching the last rank must say what it becomes, and no other move
    // may carry a promotion. A capture the text announces must be one: the
    // first move that fits decides, as game records are read.
    SanReading reading;
    reading.end = cursor.at;
    MoveList list;
    generate_moves(b, list);
    for (Move candidate : list) {
        if (candidate.kind != kind || int(candidate.to) != target || candidate.promote != promote) continue;
        if (from_file >= 0 && file_of(candidate.from) != from_file) continue;
        if (from_rank >= 0 && rank_of(candidate.from) != from_rank) continue;
        Board copy = b;
        if (!apply(copy, candidate)) continue;
        if (capture && !candidate.is_capture()) {
            if (!reading.move) return {};
            continue;
        }
        if (!reading.move) reading.move = candidate;
        ++reading.fits;
    }
    return reading;
}

}  // namespace

Move from_san(const Board& b, std::string_view text) {
    const SanReading reading = read_san(b, text);
    if (!reading.move) san_failure(b, text);
    return *reading.move;
}

std::optional<Move> typed_san_move(const Board& b, std::string_view text) {
    try {
        const SanReading reading = read_san(b, text);
        if (!reading.move || reading.fits > 1) return std::nullopt;
        if (text.substr(reading.end).find_first_not_of("+#!?") != std::string_view::npos) return std::nullopt;
        return reading.move;
    } catch (const TextError&) {
        return std::nullopt;
    }
}

std::string to_display(const Board& b) {
    const std::string fen = to_fen(b);
    std::string text = fen.substr(fen.find(' ') + 1) + '\n';
    for (int rank = 7; rank >= 0; --rank) {
        for (int file = 0; file < 8; ++file) {
            text += piece_letter(b, rank, file);
            if (file < 7) text += ' ';
        }
        if (rank > 0) text += '\n';
    }
    return text;
}

std::string attack_map_text(Bitboard set) {
    std::string text;
    for (int rank = 7; rank >= 0; --rank) {
        for (int file = 0; file < 8; ++file) {
            text += (set & masks_0[make_square(file, rank)]) ? 'X' : '.';
            text += ' ';
        }
        text += '\n';
    }
    return text + '\n';
}
