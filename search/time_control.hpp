#pragma once

#include <cstdint>

enum TimeMode { CONVENTIONAL = 0, ICS = 1, EXACT = 2 };

// Move Overhead: what a move costs on a clock besides the thinking (the
// pipes, an adapter, the network), in milliseconds. The clock rules below
// give the thinking their share less the overhead, so that the move costs
// the clock what the rule meant; the UCI rule's reserve stays besides.
inline constexpr std::int64_t DEFAULT_MOVE_OVERHEAD_MS = 0;
inline constexpr std::int64_t MAX_MOVE_OVERHEAD_MS = 5000;

// The clock settings made by LEVEL, ST, SD and TIME. -1 means unset. The
// session keeps them and turns them into each search's limits.
struct TimeControl {
    std::int32_t mode = EXACT;
    std::int32_t moves_ptc = -1;        // moves per period
    std::int32_t time_ptc = -1;         // milliseconds per period
    std::int32_t increment = -1;        // as LEVEL gave it; only printed
    std::int32_t fixed_time = -1;       // milliseconds per move in EXACT mode
    std::int32_t fixed_depth = -1;      // depth limit; <= 0 means none
    std::int32_t time_remaining = -1;   // milliseconds on the engine's clock
    std::int32_t moves_remaining = -1;  // moves until the next period
    std::int32_t increment_ms = -1;     // per move, as a UCI interface states it; unset otherwise

    // The clock a UCI interface states afresh with every search: the side's
    // time, its increment and the moves to the next time control (0 or less
    // for none). The depth limit is left as it was.
    void set_interface_clock(std::int32_t time_ms, std::int32_t increment_per_move, std::int32_t moves_to_go);

    // ST: a fixed time per move, in milliseconds; clears the clock.
    void set_fixed_time(std::int32_t ms);

    // LEVEL moves time increment, with the time already in milliseconds.
    void set_level(std::int32_t moves, std::int32_t time_ms, std::int32_t increment_seconds);

    // The milliseconds one search may take, a move costing overhead_ms
    // besides on a clock. A clock that was never set (a LEVEL without time
    // and no TIME since) falls back to a fixed second. An interface's clock
    // is shared by interface_allotment.
    std::int64_t allotment(std::int64_t overhead_ms) const;

    // The selective search's soft and hard limits on the same clock, less
    // overhead_ms (see selective_clock); none (0) for a fixed time per move
    // or an unset clock.
    struct SoftHard {
        std::int64_t soft_ms = 0;
        std::int64_t hard_ms = 0;
    };
    SoftHard selective_limits(std::int64_t overhead_ms) const;

    // Charges the engine's clock after a game move took elapsed milliseconds.
    void charge(std::uint64_t elapsed);
};

// The milliseconds a move may take on a clock a UCI interface keeps: an even
// share of what the moves up to the next control have, the clock less a
// reserve and the increments that come back after all of them but this one.
// Without moves to go (0 or less) the share is taken as if twenty moves
// were left. The move never takes the reserve, nor more than most of the
// clock, and on a clock at or below the reserve it is played at once (0).
// The overhead comes off what is left: the move, overhead included, costs
// the clock no more than without it.
std::int64_t interface_allotment(std::int64_t time_ms, std::int64_t increment_ms, std::int64_t moves_to_go,
                                 std::int64_t overhead_ms);

// The selective search's limits on a clock of time_ms with increment_ms a
// move: a soft limit, the share of the clock it means to spend, most of the
// increment included, and a hard one, a few times as much but never more
// than a share of the clock, which it reaches only while the best move is
// unsettled. Both are less the overhead, down to a millisecond. Below the
// reserve there are none (0): the search takes the ordinary allotment.
TimeControl::SoftHard selective_clock(std::int64_t time_ms, std::int64_t increment_ms, std::int64_t moves_to_go,
                                      std::int64_t overhead_ms);
