#include "search/time_control.hpp"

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
}

std::int64_t TimeControl::allotment() const {
    constexpr std::int64_t UNSET_CLOCK_FALLBACK = 1000;
    if (mode == EXACT || fixed_time >= 0) return fixed_time;
    if (time_remaining < 0) return UNSET_CLOCK_FALLBACK;
    if (moves_remaining < 1) return time_remaining / 25;
    return time_remaining / (moves_remaining + 5);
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

std::string TimeControl::to_text() const {
    const char* mode_names[] = {"CONVENTIONAL", "ICS", "EXACT"};
    std::string text = "mode:            ";
    if (mode >= 0 && mode <= 2) text += mode_names[mode];
    text += '\n';
    auto line = [&text](const char* label, std::int32_t value) { text += label + std::to_string(value) + '\n'; };
    line("moves_ptc:       ", moves_ptc);
    line("time_ptc:        ", time_ptc);
    line("increment:       ", increment);
    line("fixed_time:      ", fixed_time);
    line("fixed_depth:     ", fixed_depth);
    line("time_remaining:  ", time_remaining);
    line("moves_remaining: ", moves_remaining);
    return text;
}
