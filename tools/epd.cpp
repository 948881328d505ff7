/*
 * Runs one EPD test line: the position fields become a board, then the operations are worked
 * through from left to right, each taking its operand from the token after it. The board stays the
 * same throughout, so every operation starts from the line's position. Perft counts are handed to
 * the listener uncompared, while a best move is judged here.
 */
#include "tools/epd.hpp"

#include <string>

#include "movegen/perft.hpp"
#include "notation/fen.hpp"
#include "notation/notation.hpp"
#include "search/search_limits.hpp"
#include "util/text_error.hpp"

namespace {

constexpr std::size_t POSITION_FIELDS = 4;
constexpr int BM_SEARCH_MS = 1000;

// The expected count of a D operation: decimal digits that fit 64 bits.
std::uint64_t parse_count(const std::string& text) {
    const std::uint64_t limit = UINT64_MAX / 10;
    if (text.empty() || !is_all_digits(text)) throw TextError("Bad operand in D<digit> opcode");
    std::uint64_t value = 0;
    for (char c : text) {
        const std::uint64_t digit = std::uint64_t(c - '0');
        // Tested before the multiplication, because unsigned arithmetic would wrap without notice.
        // Once value is 1844674407370955161, a last digit of 5 still fits (UINT64_MAX) and 6 is
        // refused.
        if (value > limit || (value == limit && digit > UINT64_MAX % 10))
            throw TextError("Bad operand in D<digit> opcode");
        value = value * 10 + digit;
    }
    return value;
}

}  // namespace

void run_epd(const Tokens& tokens, const EpdSearch& search, const EpdListener& listener) {
    if (tokens.size() < 1 + POSITION_FIELDS)
        throw TextError("EPD needs the four position fields (placement, side, castling, en passant)");
    std::string pos = tokens[1];
    for (std::size_t i = 2; i <= POSITION_FIELDS; ++i) pos += " " + tokens[i];
    const Board board = board_from_fen_text(pos, true);

    for (std::size_t next = 1 + POSITION_FIELDS; next < tokens.size();) {
        const std::string& op = tokens[next++];
        // Any word that begins with D counts as a perft operation, so D10 is a fault and not an
        // unknown operation that quietly ends the line.
        if (op.front() == 'D') {
            if (op.size() != 2 || op[1] < '0' || op[1] > '9') throw TextError("Bad format in D<digit> opcode");
            if (next >= tokens.size()) throw TextError("Bad operand in D<digit> opcode");
            const std::uint64_t expected = parse_count(tokens[next++]);
            const int depth = op[1] - '0';
            const std::uint64_t count = perft(board, depth);
            if (listener.perft_checked) listener.perft_checked(pos, depth, expected, count);
        } else if (op == "bm") {
            if (next >= tokens.size()) throw TextError("EPD bm operation needs a move");
            const Move expected = from_san(board, tokens[next++]);
            // Written back from the move, so the listener gets to_san's spelling and not the
            // line's.
            const std::string san = to_san(board, expected);
            if (listener.best_move_begun) listener.best_move_begun(pos, san);
            const Move best = search(board, BM_SEARCH_MS, DEPTH_LIMIT);  // the second decides, not the depth
            if (listener.best_move_checked) listener.best_move_checked(pos, san, best == expected);
        } else {
            return;
        }
    }
}
