/*
 * Commands that inspect the current position: the attack map of the side not on move, move counts,
 * the hash and a check of the hashing. DIV and PERFT first read a depth, and an empty one means
 * the error is already reported. The three long commands then begin a long command, pass the
 * queue's interrupt flag into their loop, and afterwards ask whether input cut it short. All of
 * them return true, so none ends the session.
 */
#include <cstdio>
#include <optional>

#include "board/attacks.hpp"
#include "movegen/genmoves.hpp"
#include "movegen/perft.hpp"
#include "notation/notation.hpp"
#include "session/actions.hpp"
#include "session/search_control.hpp"
#include "session/session.hpp"
#include "util/platform.hpp"

namespace {

// DIV and PERFT count no deeper, however deep they are asked to.
constexpr int COUNT_DEPTH_CAP = 64;

// The depth DIV and PERFT must be given.
std::optional<int> count_depth(Session& s, const Tokens& t, int least, const char* command) {
    const std::string* text = required_argument(s, t);
    if (!text) return std::nullopt;
    // A depth below least is refused with a message, while one above the cap is lowered: 100
    // counts as 64.
    return depth_argument(s, *text, least, COUNT_DEPTH_CAP, command, t);
}

}  // namespace

bool cmd_attacks(Session& s, const Tokens&) {
    const Board& b = s.game.board();
    s.sink.err(attack_map_text(attacks(b, other(b.side_to_move()))));
    return true;
}

bool cmd_div(Session& s, const Tokens& t) {
    const std::optional<int> depth = count_depth(s, t, 1, "DIV");
    if (!depth) return true;
    begin_long_command(s);
    // A root move and a space; a legal one then its count and a line end, so
    // that an illegal move's text stays on the line of the next legal one.
    const auto write_line = [&s](Move m, bool legal, std::uint64_t leaves) {
        s.sink.err(to_coordinate(m) + ' ');
        if (legal) s.sink.err(std::to_string(leaves) + '\n');
    };
    div(s.game.board(), *depth, write_line, &events(s).interrupt_flag());
    // Rows written before the interruption stay on the error stream; this message marks the list
    // as incomplete.
    if (interrupted_by_input(s)) report_error(s, "stopped by the next command", t);
    return true;
}

bool cmd_hash(Session& s, const Tokens&) {
    s.sink.out(std::to_string(s.game.board().hash) + "\n");
    return true;
}

bool cmd_perft(Session& s, const Tokens& t) {
    const std::optional<int> depth = count_depth(s, t, 0, "PERFT");
    if (!depth) return true;
    const int d = *depth;
    s.sink.out("Computing perft to depth " + std::to_string(d) + "...\n");
    begin_long_command(s);
    const std::uint64_t start = now_ms();
    const std::uint64_t leaves = perft(s.game.board(), d, &events(s).interrupt_flag());
    const std::uint64_t end = now_ms();
    // An interrupted count is only partial, so it is dropped together with its timing.
    if (interrupted_by_input(s)) {
        report_error(s, "stopped by the next command", t);
        return true;
    }
    s.sink.out("moves = " + std::to_string(leaves) + "\n");
    char elapsed[48];
    // The difference is in milliseconds: 1234 prints as 1.23 seconds.
    std::snprintf(elapsed, sizeof elapsed, "%.2f seconds elapsed.\n", double(end - start) / 1000.0);
    s.sink.out(elapsed);
    return true;
}

bool cmd_testhashing(Session& s, const Tokens& t) {
    begin_long_command(s);
    const auto report_mismatch = [&s](int depth) { s.sink.out("FAIL at depth: " + std::to_string(depth) + "\n"); };
    // Mismatches are printed from the callback during the call, so an interruption withholds only
    // the closing total.
    const int visited = test_hashing(s.game.board(), 5, report_mismatch, &events(s).interrupt_flag());
    if (interrupted_by_input(s))
        report_error(s, "stopped by the next command", t);
    else
        s.sink.out(std::to_string(visited) + "\n");
    return true;
}
