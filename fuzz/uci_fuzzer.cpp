// The UCI readers on arbitrary lines: position with its FEN and moves, and go
// with its parameters. A position they accept is the start with legal moves
// played, every board sound on the way; a go gives limits a search can run
// with: a depth it can reach, root moves that are legal, a time that is a
// time. Whatever they refuse is a TextError.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "board/apply.hpp"
#include "fuzz/fuzz_checks.hpp"
#include "notation/fen.hpp"
#include "notation/notation.hpp"
#include "search/time_control.hpp"
#include "session/uci_go.hpp"
#include "session/uci_position.hpp"
#include "util/text_error.hpp"

namespace {

void check_position(const Tokens& words) {
    UciGame game;
    try {
        game = read_uci_position(words);
    } catch (const TextError&) {
        return;
    }
    check_board(game.start);
    Board b = game.start;
    for (Move m : game.moves) {
        FUZZ_CHECK(find_generated_move(b, m, true).has_value());
        const Board before = b;
        FUZZ_CHECK(apply(b, m));
        check_board(b);
        check_move_effect(before, b, m);
    }
    FUZZ_CHECK(same_position(b, game.current));
}

void check_go(const Tokens& words, const Board& root) {
    const UciSearch search = uci_search(read_uci_go(words), root, DEFAULT_MOVE_OVERHEAD_MS);
    const SearchLimits& limits = search.limits;
    FUZZ_CHECK(limits.depth >= 1 && limits.depth <= MAX_SEARCH_DEPTH);
    FUZZ_CHECK(limits.infinite || limits.time_ms >= 0);
    for (Move m : limits.root_moves) FUZZ_CHECK(find_generated_move(root, m, true).has_value());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_init_tables();
    if (size == 0) return 0;
    const std::string_view line(reinterpret_cast<const char*>(data + 1), size - 1);
    const Tokens words = split_words(line);
    const Board root = board_from_fen_text(FUZZ_POSITIONS[data[0] % FUZZ_POSITION_COUNT], false);
    check_position(words);
    check_go(words, root);
    return 0;
}
