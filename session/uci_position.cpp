/*
 * Turns the words of a UCI position command into a game: the start position is read first, then
 * the moves are replayed one by one, since each can be judged only on the board it was played on.
 */
#include "session/uci_position.hpp"

#include <algorithm>

#include "board/apply.hpp"
#include "notation/fen.hpp"
#include "notation/notation.hpp"
#include "util/text_error.hpp"

namespace {

// The position before the moves.
Board starting_board(const Tokens& words, Tokens::const_iterator moves_word) {
    if (words.empty()) throw TextError("position needs startpos or fen");
    if (words[0] == "startpos") return start_position();
    if (words[0] != "fen") throw TextError("position needs startpos or fen, not " + words[0]);
    // The first word is "fen", so moves_word lies past it and this range cannot run backwards;
    // without "moves" it reaches the end.
    const Tokens fields(words.begin() + 1, moves_word);
    if (fields.empty()) throw TextError("position fen needs a FEN");
    return game_position_from_fen(fields);
}

}  // namespace

UciGame read_uci_position(const Tokens& words) {
    const auto moves_word = std::find(words.begin(), words.end(), "moves");
    const Board start = starting_board(words, moves_word);
    UciGame game{start, {}, start, {}};
    if (moves_word == words.end()) return game;
    for (auto text = moves_word + 1; text != words.end(); ++text) {
        const std::optional<Move> m = legal_move_from_coordinate(game.current, *text);
        if (!m) {
            // Nothing has been applied yet, so current and moves still agree.
            game.refused = "illegal move " + *text + " in " + to_fen(game.current);
            return game;
        }
        apply(game.current, *m);
        game.moves.push_back(*m);
    }
    return game;
}
