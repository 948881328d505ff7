#include "search/time_control.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "session/time_control_text.hpp"

namespace {

// The allotment of an interface's clock, bounded by what each case is about.
// The cases are chosen where the rules an engine might use part: sudden
// death against moves to go, with and without an increment, the last move
// before a control, and clocks near the reserve or already gone.
TEST(InterfaceClock, Allotment) {
    const struct {
        const char* name;
        std::int32_t time, increment, moves_to_go;
        std::int64_t low, high;
    } cases[] = {
        {"sudden death: a few per cent of the clock", 60000, 0, 0, 2400, 4800},
        {"10 s + 0.1 s: the first moves get several times the increment", 10000, 100, 0, 550, 1200},
        {"1 s + 0.01 s", 1000, 10, 0, 50, 150},
        {"an increment is spent on top of the share", 60000, 1000, 0, 3800, 7000},
        {"movestogo 1: most of what is left, less a margin", 5000, 0, 1, 4000, 4900},
        {"movestogo 1 on a short clock keeps the reserve", 300, 0, 1, 150, 200},
        {"movestogo 2: about half the clock", 5000, 0, 2, 2000, 2500},
        {"movestogo 5: about a fifth", 5000, 0, 5, 800, 1000},
        {"movestogo 20: an even share, not the sudden-death one", 60000, 0, 20, 2500, 3000},
        {"movestogo 40: an even share of the period", 60000, 0, 40, 1200, 1500},
        {"movestogo 20 with the increments still to come", 60000, 1000, 20, 3500, 4000},
        {"movestogo beyond any game's length", 300000, 0, 100, 2500, 3000},
        {"a large increment on a small clock: never the reserve", 2500, 3000, 0, 2000, 2400},
        {"a clock just above the reserve: only what is above it", 150, 1000, 0, 1, 50},
        {"a clock inside the reserve: play at once", 80, 10, 0, 0, 0},
        {"movestogo 1 inside the reserve: play at once", 90, 0, 1, 0, 0},
        {"a clock at zero", 0, 10, 0, 0, 0},
        {"a flag already down (interfaces send a negative time)", -50, 10, 0, 0, 0},
        {"a flag down before the control", -50, 0, 1, 0, 0},
    };
    for (const auto& c : cases) {
        TimeControl tc;
        tc.set_interface_clock(c.time, c.increment, c.moves_to_go);
        const std::int64_t allotment = tc.allotment(DEFAULT_MOVE_OVERHEAD_MS);
        EXPECT_GE(allotment, c.low) << c.name;
        EXPECT_LE(allotment, c.high) << c.name;
        EXPECT_EQ(allotment, interface_allotment(c.time, c.increment, c.moves_to_go, DEFAULT_MOVE_OVERHEAD_MS))
            << c.name;
    }
}

// Fewer moves to go never mean less time for this one, and a move never
// leaves the interface less than the reserve, whatever the clock.
TEST(InterfaceClock, FewerMovesToGoNeverGiveLess) {
    for (const std::int32_t time : {0, 99, 100, 101, 250, 1000, 5000, 60000, 600000}) {
        for (const std::int32_t increment : {0, 10, 100, 2000}) {
            std::int64_t previous = -1;
            for (int moves_to_go = 200; moves_to_go >= 1; --moves_to_go) {
                const std::int64_t allotment =
                    interface_allotment(time, increment, moves_to_go, DEFAULT_MOVE_OVERHEAD_MS);
                EXPECT_GE(allotment, previous) << time << " ms + " << increment << ", " << moves_to_go << " to go";
                EXPECT_LE(allotment, std::max(0, time - 100)) << time << " ms, " << moves_to_go << " to go";
                previous = allotment;
            }
        }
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
    EXPECT_EQ(after_interface.allotment(DEFAULT_MOVE_OVERHEAD_MS), plain.allotment(DEFAULT_MOVE_OVERHEAD_MS));
    EXPECT_EQ(time_control_text(after_interface), time_control_text(plain));
}

// Whole games on an interface's clock, each move taking its allotment plus a
// delay (a few milliseconds, and a long stall now and then), the way a busy
// machine and an adapter between engine and interface add them. No flag
// falls; a sudden-death game uses most of its time, and a period leaves
// little of its time unused at the control.
struct Game {
    const char* name;
    std::int32_t start, increment, moves_per_period;
    int moves;
};

struct Outcome {
    std::int64_t lowest_clock;
    double used_fraction;    // of all the time the game gave
    double left_at_control;  // the most a period left unused, as a fraction of it
};

Outcome play(const Game& g) {
    constexpr std::int64_t DELAY_MS = 5, STALL_MS = 60, STALL_EVERY = 25;
    std::int64_t clock = g.start, given = g.start, lowest = g.start;
    double left_at_control = 0;
    for (int move = 0; move < g.moves; ++move) {
        const int to_go = g.moves_per_period > 0 ? g.moves_per_period - move % g.moves_per_period : 0;
        TimeControl tc;
        tc.set_interface_clock(std::int32_t(clock), g.increment, to_go);
        clock -= tc.allotment(DEFAULT_MOVE_OVERHEAD_MS) + (move % STALL_EVERY == STALL_EVERY - 1 ? STALL_MS : DELAY_MS);
        lowest = std::min(lowest, clock);
        clock += g.increment;
        given += g.increment;
        if (to_go == 1) {
            left_at_control = std::max(left_at_control, double(clock) / double(g.start));
            clock += g.start;
            given += g.start;
        }
    }
    return {lowest, double(given - clock) / double(given), left_at_control};
}

TEST(InterfaceClock, NoFlagAndNoClockLeftUnused) {
    const Game games[] = {
        {"1 s + 0.01 s, a long game", 1000, 10, 0, 200},
        {"10 s + 0.1 s", 10000, 100, 0, 120},
        {"3 min + 2 s", 180000, 2000, 0, 80},
        {"5 min, no increment", 300000, 0, 0, 80},
        {"40 moves in 1 min, repeating", 60000, 0, 40, 120},
        {"10 moves in 2 s, repeating", 2000, 0, 10, 120},
        {"5 moves in 1 s + 0.01 s, repeating", 1000, 10, 5, 120},
    };
    for (const Game& g : games) {
        const Outcome outcome = play(g);
        EXPECT_GT(outcome.lowest_clock, 0) << g.name;
        if (g.moves_per_period == 0) {
            EXPECT_GT(outcome.used_fraction, 0.5) << g.name;
        } else {
            EXPECT_LT(outcome.left_at_control, 0.12) << g.name;
        }
    }
}

}  // namespace

namespace {

// Move Overhead in every clock rule: the thinking gets the rule's share less
// the overhead, never below nothing; a fixed time per move and the fallback
// of an unset clock are no clock rules and keep their time.
TEST(MoveOverhead, EveryClockRuleKeepsItBack) {
    const auto level = [](std::int32_t moves, std::int32_t time_ms, std::int32_t left_ms) {
        TimeControl tc;
        tc.set_level(moves, time_ms, 0);
        tc.time_remaining = left_ms;
        return tc;
    };
    const auto interface = [](std::int32_t time_ms, std::int32_t increment, std::int32_t moves_to_go) {
        TimeControl tc;
        tc.set_interface_clock(time_ms, increment, moves_to_go);
        return tc;
    };
    TimeControl fixed;
    fixed.set_fixed_time(5000);
    const struct {
        const char* name;
        TimeControl tc;
        std::int64_t overhead, expected;
    } cases[] = {
        {"xboard, 40 moves: a forty-fifth", level(40, 300000, 300000), 0, 300000 / 45},
        {"xboard, 40 moves, less the overhead", level(40, 300000, 300000), 500, 300000 / 45 - 500},
        {"xboard, sudden death: a twenty-fifth", level(0, 120000, 120000), 0, 120000 / 25},
        {"xboard, sudden death, less the overhead", level(0, 120000, 120000), 100, 120000 / 25 - 100},
        {"xboard, a share smaller than the overhead: at once", level(0, 60000, 2000), 100, 0},
        {"UCI, sudden death: a twentieth of the clock above the reserve", interface(60000, 0, 0), 0, 59900 / 20},
        {"UCI, sudden death, less the overhead", interface(60000, 0, 0), 300, 59900 / 20 - 300},
        {"UCI, the last move before the control: most of the clock", interface(5000, 0, 1), 0, 4750},
        {"UCI, the last move, less the overhead", interface(5000, 0, 1), 200, 4550},
        {"UCI, a clock just above the reserve", interface(150, 1000, 0), 30, 20},
        {"UCI, the overhead takes all that is above the reserve", interface(150, 1000, 0), 50, 0},
        {"UCI, inside the reserve: at once whatever the overhead", interface(80, 10, 0), 0, 0},
        {"ST: a fixed time is no clock", fixed, 1000, 5000},
        {"a clock never set: the fixed second", level(40, 0, -1), 1000, 1000},
    };
    for (const auto& c : cases) EXPECT_EQ(c.tc.allotment(c.overhead), c.expected) << c.name;
}

// Games of 40 moves a minute where every move costs the clock a second
// besides the thinking (a slow network): told the lag as the overhead, each
// rule plays the periods out (UCI's with its reserve left at the control);
// told nothing, the lag runs the clock out.
TEST(MoveOverhead, AClockWithLagLastsWhenTheOverheadIsKnown) {
    constexpr std::int64_t LAG_MS = 1000;
    enum Rule { XBOARD, UCI };
    const auto lowest_clock = [](Rule rule, std::int64_t overhead) {
        constexpr std::int32_t PERIOD_MS = 60000, MOVES = 40;
        std::int64_t clock = PERIOD_MS, lowest = PERIOD_MS;
        for (int move = 0; move < 3 * MOVES; ++move) {
            const int to_go = MOVES - move % MOVES;
            TimeControl tc;
            if (rule == UCI) {
                tc.set_interface_clock(std::int32_t(clock), 0, to_go);
            } else {
                tc.set_level(MOVES, PERIOD_MS, 0);
                tc.time_remaining = std::int32_t(std::max<std::int64_t>(clock, 0));
                tc.moves_remaining = to_go;
            }
            clock -= tc.allotment(overhead) + LAG_MS;
            lowest = std::min(lowest, clock);
            if (to_go == 1) clock += PERIOD_MS;
        }
        return lowest;
    };
    for (const Rule rule : {XBOARD, UCI}) {
        EXPECT_GT(lowest_clock(rule, LAG_MS), 0) << (rule == UCI ? "UCI" : "xboard");
        EXPECT_LT(lowest_clock(rule, 0), 0) << (rule == UCI ? "UCI" : "xboard") << ": the lag alone flags";
    }
}

}  // namespace
