// The move readers on arbitrary text against a set of positions: the first
// byte picks the position, the rest is the move text. Coordinate text goes
// through move_from_coordinate, the reader of the session and the UCI face;
// SAN text through from_san. Whatever they accept is a generated move that
// plays soundly, and a coordinate text carries a promotion letter exactly
// when its move promotes; whatever they refuse is a TextError or no match.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "board/apply.hpp"
#include "fuzz/fuzz_checks.hpp"
#include "movegen/genmoves.hpp"
#include "notation/fen.hpp"
#include "notation/notation.hpp"
#include "util/text_error.hpp"

namespace {

bool is_generated(const Board& b, Move m) {
    MoveList list;
    generate_moves(b, list);
    for (Move candidate : list)
        if (candidate == m && candidate.kind == m.kind && candidate.capture == m.capture &&
            candidate.en_passant == m.en_passant)
            return true;
    return false;
}

void check_coordinate(const Board& b, std::string_view text) {
    for (bool legal_only : {false, true}) {
        const auto found = move_from_coordinate(b, text, legal_only);
        if (!found) continue;
        FUZZ_CHECK(is_generated(b, *found));
        FUZZ_CHECK((text.size() == 5) == (found->promote != NULL_KIND));
        Board after = b;
        const bool legal = apply(after, *found);
        FUZZ_CHECK(legal || !legal_only);
        check_board(after);
        if (legal) check_move_effect(b, after, *found);
    }
}

void check_san(const Board& b, std::string_view text) {
    Move m;
    try {
        m = from_san(b, text);
    } catch (const TextError&) {
        return;
    }
    FUZZ_CHECK(is_generated(b, m));
    Board after = b;
    FUZZ_CHECK(apply(after, m));
    check_board(after);
    check_move_effect(b, after, m);
    FUZZ_CHECK(from_san(b, to_san(b, m)) == m);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_init_tables();
    if (size == 0) return 0;
    static Board positions[FUZZ_POSITION_COUNT];
    static const bool ready = [] {
        for (int i = 0; i < FUZZ_POSITION_COUNT; ++i) positions[i] = board_from_fen_text(FUZZ_POSITIONS[i], false);
        return true;
    }();
    (void)ready;
    const Board& b = positions[data[0] % FUZZ_POSITION_COUNT];
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    check_coordinate(b, text);
    check_san(b, text);
    return 0;
}
