/*
 * Turns the words after go into search limits in two steps. read_uci_go collects what was written
 * without looking at the position; uci_search then combines it with root and the move overhead.
 * That second step picks the clock of the side to move, lets movetime cap its allotment and keeps
 * only the legal searchmoves. No state is kept between calls.
 */
#include "session/uci_go.hpp"

#include <algorithm>
#include <limits>
#include <optional>

#include "notation/notation.hpp"
#include "search/time_control.hpp"

namespace {

// A whole decimal number with an optional sign, clamped to what the limits
// hold; nothing for anything else.
std::optional<std::int64_t> number(const std::string& text) {
    const std::string_view digits = text[0] == '-' ? std::string_view(text).substr(1) : std::string_view(text);
    if (!is_all_digits(digits)) return std::nullopt;
    // Thirteen digits or more become plus or minus 10^12 unparsed, so parse_long gets at most
    // twelve digits and a sign.
    if (digits.size() > 12) return text[0] == '-' ? -1000000000000LL : 1000000000000LL;
    return parse_long(text);
}

int clamped_int(std::int64_t v, int low, int high) { return int(std::clamp<std::int64_t>(v, low, high)); }

// The bounds fit 32 bits, and negative values survive, so a clock that ran out stays below zero.
std::int32_t clamped_ms(std::int64_t v) { return std::int32_t(std::clamp<std::int64_t>(v, -1000000000, 1000000000)); }

}  // namespace

UciGo read_uci_go(const Tokens& words) {
    UciGo go;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (word == "infinite") {
            go.infinite = true;
        } else if (word == "ponder") {
            go.ponder = true;
        } else if (word == "searchmoves") {
            while (i + 1 < words.size() && is_coordinate_text(words[i + 1])) go.searchmoves.push_back(words[++i]);
        } else if (i + 1 < words.size()) {
            const std::optional<std::int64_t> value = number(words[i + 1]);
            // Only the parameter's name is skipped: in "wtime infinite" the second word is still
            // read as infinite.
            if (!value) continue;
            if (word == "wtime")
                go.wtime = *value;
            else if (word == "btime")
                go.btime = *value;
            else if (word == "winc")
                go.winc = *value;
            else if (word == "binc")
                go.binc = *value;
            else if (word == "movestogo")
                go.movestogo = clamped_int(*value, 0, 10000);
            else if (word == "movetime")
                go.movetime = std::max<std::int64_t>(*value, 0);
            else if (word == "depth")
                go.depth = clamped_int(*value, 0, MAX_SEARCH_DEPTH);
            else if (word == "nodes")
                go.nodes = std::uint64_t(std::max<std::int64_t>(*value, 0));
            else if (word == "mate")
                go.mate = clamped_int(*value, 0, MAX_SEARCH_DEPTH);
            else
                continue;
            ++i;
        }
    }
    return go;
}

UciSearch uci_search(const UciGo& go, const Board& root, std::int64_t overhead_ms) {
    UciSearch search;
    SearchLimits& limits = search.limits;
    const bool white = root.side_to_move() == WHITE;
    const std::optional<std::int64_t>& clock = white ? go.wtime : go.btime;
    if (clock) {
        TimeControl tc;
        tc.set_interface_clock(clamped_ms(*clock), clamped_ms(white ? go.winc : go.binc), go.movestogo);
        search.time_ms = tc.allotment(overhead_ms);
        const TimeControl::SoftHard selective = tc.selective_limits(overhead_ms);
        limits.soft_ms = selective.soft_ms;
        limits.hard_ms = selective.hard_ms;
    }
    if (go.movetime >= 0) {
        // An allotment of 5000 with movetime 2000 gives 2000; without a clock time_ms is still -1,
        // and movetime stands alone.
        search.time_ms = search.time_ms < 0 ? go.movetime : std::min(search.time_ms, go.movetime);
        limits.soft_ms = limits.hard_ms = 0;
    }
    limits.time_ms = search.time_ms;
    // "go depth 10" leaves time_ms at -1, so it counts as infinite here and the depth ends it. A
    // ponder search is infinite too but keeps its time_ms, which uci_go stores for ponderhit.
    limits.infinite = search.time_ms < 0 || go.infinite || go.ponder;
    limits.ponder = go.ponder;
    if (go.depth > 0) limits.depth = go.depth;
    limits.nodes = go.nodes;
    for (const std::string& text : go.searchmoves)
        if (const std::optional<Move> m = legal_move_from_coordinate(root, text)) limits.root_moves.push(*m);
    return search;
}
