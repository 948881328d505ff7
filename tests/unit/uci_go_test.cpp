#include "session/uci_go.hpp"

#include <gtest/gtest.h>

#include <cstdint>

#include "notation/fen.hpp"
#include "search/time_control.hpp"

namespace {

// The clock of the side to move sets the search's time. A clock at or
// below zero (an interface whose clock ran past zero sends a negative one)
// means moving at once; a clock that is not given means no deadline.
TEST(UciGo, ClockOfTheSideToMove) {
    const char* const WHITE_TO_MOVE = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
    const char* const BLACK_TO_MOVE = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1";
    const struct {
        const char* name;
        const char* fen;
        const char* words;
        bool infinite;
        std::int64_t low, high;  // time_ms
    } cases[] = {
        {"both clocks below zero", WHITE_TO_MOVE, "wtime -100 btime -100", false, 0, 0},
        {"a clock of minus one", WHITE_TO_MOVE, "wtime -1 btime 5000", false, 0, 0},
        {"a clock at zero", WHITE_TO_MOVE, "wtime 0 btime 0 winc 100 binc 100", false, 0, 0},
        {"Black's clock ran out, White's did not", BLACK_TO_MOVE, "wtime 60000 btime -20 binc 10", false, 0, 0},
        {"a run-out clock with movestogo 1", WHITE_TO_MOVE, "wtime -100 movestogo 1", false, 0, 0},
        {"a run-out clock, pondering: at once after ponderhit", WHITE_TO_MOVE, "ponder wtime -100 btime 900", true, 0,
         0},
        {"no clock at all", WHITE_TO_MOVE, "", true, -1, -1},
        {"only the other side's clock", WHITE_TO_MOVE, "btime -100", true, -1, -1},
        {"only the other side's clock, Black to move", BLACK_TO_MOVE, "wtime 5000 winc 100", true, -1, -1},
        {"movestogo 1 reaches the clock rule", WHITE_TO_MOVE, "wtime 5000 btime 5000 movestogo 1", false, 4000, 4900},
        {"movetime caps the clock's allotment", WHITE_TO_MOVE, "wtime 5000 movestogo 1 movetime 300", false, 300, 300},
    };
    for (const auto& c : cases) {
        const UciSearch search =
            uci_search(read_uci_go(split_words(c.words)), board_from_fen_text(c.fen, false), DEFAULT_MOVE_OVERHEAD_MS);
        EXPECT_EQ(search.limits.infinite, c.infinite) << c.name;
        EXPECT_GE(search.time_ms, c.low) << c.name;
        EXPECT_LE(search.time_ms, c.high) << c.name;
        if (!search.limits.infinite) {
            EXPECT_EQ(search.limits.time_ms, search.time_ms) << c.name;
        }
    }
}

}  // namespace
