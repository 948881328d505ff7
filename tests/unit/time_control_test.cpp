#include "search/time_control.hpp"

#include <gtest/gtest.h>

#include <cstdint>

#include "session/time_control_text.hpp"

namespace {

// The allotment of an interface's clock: the share of the console and xboard
// rule, most of the increment, and never the reserve.
TEST(InterfaceClock, Allotment) {
    const struct {
        const char* name;
        std::int32_t time, increment, moves_to_go;
        std::int64_t expected;
    } cases[] = {
        {"sudden death: a twenty-fifth", 60000, 0, 0, 60000 / 25},
        {"moves to go: the share of the period", 60000, 0, 20, 60000 / 25},
        {"an increment: three quarters of it on top", 60000, 1000, 0, 60000 / 25 + 750},
        {"a short clock keeps its reserve", 150, 1000, 0, 50},
        {"a clock inside the reserve: play at once", 80, 10, 0, 0},
        {"a flag already down (interfaces send a negative time)", -50, 10, 0, 0},
    };
    for (const auto& c : cases) {
        TimeControl tc;
        tc.set_interface_clock(c.time, c.increment, c.moves_to_go);
        EXPECT_EQ(tc.allotment(), c.expected) << c.name;
    }
}

// An interface's clock leaves no trace in the xboard and console rule: LEVEL
// afterwards allots exactly as it does on its own.
TEST(InterfaceClock, LevelAfterwardsAllotsAsBefore) {
    TimeControl plain;
    plain.set_level(0, 120000, 12);
    TimeControl after_interface;
    after_interface.set_interface_clock(5000, 3000, 0);
    after_interface.set_level(0, 120000, 12);
    EXPECT_EQ(after_interface.allotment(), plain.allotment());
    EXPECT_EQ(time_control_text(after_interface), time_control_text(plain));
}

// Whole games on an interface's clock, each move taking its allotment plus a
// delay (a few milliseconds, and a long stall now and then), the way a busy
// machine and an adapter between engine and interface add them.
struct Game {
    const char* name;
    std::int32_t start, increment, moves_per_period;
    int moves;
};

struct Outcome {
    std::int64_t lowest_clock;
    double used_fraction;  // of all the time the game gave
};

Outcome play(const Game& g) {
    constexpr std::int64_t DELAY_MS = 5, STALL_MS = 60, STALL_EVERY = 25;
    std::int64_t clock = g.start, given = g.start, lowest = g.start;
    for (int move = 0; move < g.moves; ++move) {
        const int to_go = g.moves_per_period > 0 ? g.moves_per_period - move % g.moves_per_period : 0;
        TimeControl tc;
        tc.set_interface_clock(std::int32_t(clock), g.increment, to_go);
        clock -= tc.allotment() + (move % STALL_EVERY == STALL_EVERY - 1 ? STALL_MS : DELAY_MS);
        lowest = std::min(lowest, clock);
        clock += g.increment;
        given += g.increment;
        if (to_go == 1) {
            clock += g.start;
            given += g.start;
        }
    }
    return {lowest, double(given - clock) / double(given)};
}

TEST(InterfaceClock, NoFlagAndNoClockLeftUnused) {
    const Game games[] = {
        {"1 s + 0.01 s, a long game", 1000, 10, 0, 200},
        {"10 s + 0.1 s", 10000, 100, 0, 120},
        {"3 min + 2 s", 180000, 2000, 0, 80},
        {"5 min, no increment", 300000, 0, 0, 80},
        {"40 moves in 1 min, repeating", 60000, 0, 40, 120},
    };
    for (const Game& g : games) {
        const Outcome outcome = play(g);
        EXPECT_GT(outcome.lowest_clock, 0) << g.name;
        if (g.moves_per_period == 0) {
            EXPECT_GT(outcome.used_fraction, 0.5) << g.name;
        }
    }
}

}  // namespace
