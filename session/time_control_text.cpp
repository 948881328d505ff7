/*
 * Renders the clock settings as eight lines, with labels padded to one width so that the values
 * line up in a column.
 */
#include "session/time_control_text.hpp"

#include <cstdint>

std::string time_control_text(const TimeControl& tc) {
    const char* mode_names[] = {"CONVENTIONAL", "ICS", "EXACT"};
    std::string text = "mode:            ";
    // A mode outside 0 to 2 leaves the value blank instead of reading past the names.
    if (tc.mode >= 0 && tc.mode <= 2) text += mode_names[tc.mode];
    text += '\n';
    auto line = [&text](const char* label, std::int32_t value) { text += label + std::to_string(value) + '\n'; };
    line("moves_ptc:       ", tc.moves_ptc);
    line("time_ptc:        ", tc.time_ptc);
    line("increment:       ", tc.increment);
    line("fixed_time:      ", tc.fixed_time);
    line("fixed_depth:     ", tc.fixed_depth);
    line("time_remaining:  ", tc.time_remaining);
    line("moves_remaining: ", tc.moves_remaining);
    return text;
}
