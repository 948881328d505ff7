#include "search/time_control.hpp"

#include <algorithm>

void TimeControl::set_fixed_time(std::int32_t ms) {
    mode = EXACT;
    fixed_time = ms;
    moves_ptc = time_ptc = increment = -1;
    time_remaining = moves_remaining = -1;
}

void TimeControl::set_level(std::int32_t moves, std::int32_t time_ms, std::int32_t increment_seconds) {
    fixed_time = -1;
    moves_ptc = moves;
    time_ptc = time_ms;
    increment = increment_seconds;
    mode = increment_seconds > 0 ? ICS : CONVENTIONAL;
    if (time_ms > 0) time_remaining = time_ms;
    if (moves > 0) moves_remaining = moves;
    increment_ms = -1;
}

void TimeControl::set_interface_clock(std::int32_t time_ms, std::int32_t increment_per_move, std::int32_t moves_to_go) {
    mode = increment_per_move > 0 ? ICS : CONVENTIONAL;
    fixed_time = -1;
    moves_ptc = -1;
    time_ptc = -1;
    increment = -1;
    time_remaining = std::max(time_ms, 0);
    increment_ms = std::max(increment_per_move, 0);
    moves_remaining = moves_to_go > 0 ? moves_to_go : -1;
}

namespace {

// An interface's increment comes back after every move, so most of it is
// spent on the move; the rest builds the clock back up when it runs low.
constexpr std::int64_t INCREMENT_SPENT_PERCENT = 75;

// What an interface's clock keeps in hand for the time a move takes to reach
// it (pipes, an adapter, a busy machine). Below it the engine plays at once.
constexpr std::int64_t INTERFACE_CLOCK_RESERVE_MS = 100;

}  // namespace

std::int64_t TimeControl::allotment() const {
    constexpr std::int64_t UNSET_CLOCK_FALLBACK = 1000;
    if (mode == EXACT || fixed_time >= 0) return fixed_time;
    if (time_remaining < 0) return UNSET_CLOCK_FALLBACK;
    const std::int64_t share =
        moves_remaining < 1 ? time_remaining / 25 : time_remaining / (std::int64_t(moves_remaining) + 5);
    if (increment_ms < 0) return share;
    const std::int64_t wanted = share + increment_ms * INCREMENT_SPENT_PERCENT / 100;
    return std::clamp<std::int64_t>(wanted, 0, std::max<std::int64_t>(0, time_remaining - INTERFACE_CLOCK_RESERVE_MS));
}

void TimeControl::charge(std::uint64_t elapsed) {
    if (time_remaining >= 0)
        time_remaining =
            elapsed >= std::uint64_t(time_remaining) ? 0 : std::int32_t(time_remaining - std::int64_t(elapsed));
    else
        time_remaining = std::int32_t(time_remaining - std::int64_t(elapsed));
    if (moves_remaining <= 0)
        moves_remaining = moves_ptc;
    else
        --moves_remaining;
}
