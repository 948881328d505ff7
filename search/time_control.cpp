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

// What an interface's clock keeps in hand for the time a move takes to reach
// it (pipes, an adapter, a busy machine). Below it the engine plays at once.
constexpr std::int64_t INTERFACE_CLOCK_RESERVE_MS = 100;

// Without moves to go, the clock is shared as if the game ended this many
// moves from now. The real game is longer: so the early moves get more than
// an even share, and the clock shrinks by about a twentieth a move instead
// of running out.
constexpr std::int64_t SUDDEN_DEATH_MOVES = 20;

// The most of its clock one move may take, the last before a control too:
// what is left over is a margin for the interface's own timing.
constexpr std::int64_t LARGEST_SHARE_PERCENT = 95;

// The console and xboard rule: a twenty-fifth of the clock, or with moves
// to go a share of it with five moves' slack.
std::int64_t level_share(std::int64_t time, std::int64_t moves_to_go) {
    return moves_to_go < 1 ? time / 25 : time / (moves_to_go + 5);
}

}  // namespace

std::int64_t interface_allotment(std::int64_t time_ms, std::int64_t increment_ms, std::int64_t moves_to_go,
                                 std::int64_t overhead_ms) {
    const std::int64_t spendable = time_ms - INTERFACE_CLOCK_RESERVE_MS;
    if (spendable <= 0) return 0;
    const std::int64_t horizon = moves_to_go > 0 ? moves_to_go : SUDDEN_DEATH_MOVES;
    const std::int64_t increment = std::max<std::int64_t>(increment_ms, 0);
    const std::int64_t share = (spendable + increment * (horizon - 1)) / horizon;
    const std::int64_t move = std::min({share, spendable, time_ms * LARGEST_SHARE_PERCENT / 100});
    return std::max<std::int64_t>(move - overhead_ms, 0);
}

std::int64_t TimeControl::allotment(std::int64_t overhead_ms) const {
    constexpr std::int64_t UNSET_CLOCK_FALLBACK = 1000;
    if (mode == EXACT || fixed_time >= 0) return fixed_time;
    if (time_remaining < 0) return UNSET_CLOCK_FALLBACK;
    if (increment_ms >= 0) return interface_allotment(time_remaining, increment_ms, moves_remaining, overhead_ms);
    return std::max<std::int64_t>(level_share(time_remaining, moves_remaining) - overhead_ms, 0);
}

TimeControl::SoftHard selective_clock(std::int64_t time_ms, std::int64_t increment_ms, std::int64_t moves_to_go,
                                      std::int64_t overhead_ms) {
    // The hard limit is this many soft ones, and at most this share (per
    // cent) of what can be spent; the last two moves before a control may
    // spend more of it.
    constexpr std::int64_t HARD_PER_SOFT = 4;
    constexpr std::int64_t HARD_SHARE_PERCENT = 40;
    constexpr std::int64_t LAST_MOVES_HARD_SHARE_PERCENT = 80;
    constexpr std::int64_t INCREMENT_SPENT_PERCENT = 75;
    const std::int64_t spendable = time_ms - INTERFACE_CLOCK_RESERVE_MS;
    if (spendable <= 0) return {};
    const std::int64_t horizon = moves_to_go > 0 ? moves_to_go : SUDDEN_DEATH_MOVES;
    const std::int64_t increment = std::max<std::int64_t>(increment_ms, 0);
    const std::int64_t share = moves_to_go > 0 && moves_to_go <= 2 ? LAST_MOVES_HARD_SHARE_PERCENT : HARD_SHARE_PERCENT;
    const std::int64_t hard = std::max<std::int64_t>(
        1, std::min(spendable * share / 100,
                    (spendable / horizon + increment * INCREMENT_SPENT_PERCENT / 100) * HARD_PER_SOFT));
    const std::int64_t soft =
        std::max<std::int64_t>(1, std::min(hard, spendable / horizon + increment * INCREMENT_SPENT_PERCENT / 100));
    return {std::max<std::int64_t>(1, soft - overhead_ms), std::max<std::int64_t>(1, hard - overhead_ms)};
}

TimeControl::SoftHard TimeControl::selective_limits(std::int64_t overhead_ms) const {
    if (mode == EXACT || fixed_time >= 0 || time_remaining < 0) return {};
    if (increment_ms >= 0) return selective_clock(time_remaining, increment_ms, moves_remaining, overhead_ms);
    return selective_clock(time_remaining, increment > 0 ? std::int64_t(increment) * 1000 : 0, moves_remaining,
                           overhead_ms);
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
