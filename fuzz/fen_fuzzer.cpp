// The FEN reader on arbitrary text. A refused text throws TextError and
// nothing else; an accepted one gives a sound board that the writer writes
// back to the same board, whose moves all play soundly and read back from
// their own notation, one ply deep.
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

void check_read(std::string_view text, bool epd_fields_only) {
    Board b;
    try {
        b = board_from_fen_text(text, epd_fields_only);
    } catch (const TextError&) {
        return;
    }
    check_board(b);
    check_fen_round_trip(b);
    to_display(b);
    check_move_texts(b);
    MoveList list;
    generate_moves(b, list);
    for (Move m : list) {
        Board after = b;
        if (apply(after, m)) check_fen_round_trip(after);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_init_tables();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    check_read(text, false);
    check_read(text, true);
    return 0;
}
