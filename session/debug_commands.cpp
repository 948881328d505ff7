#include <cinttypes>
#include <cstdio>
#include <iostream>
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
std::optional<int> count_depth(const Tokens& t, int least, const char* command) {
    const std::string* text = required_argument(t);
    if (!text) return std::nullopt;
    return depth_argument(*text, least, COUNT_DEPTH_CAP, command, t);
}

}  // namespace

bool cmd_attacks(const Tokens&) {
    const Board& b = session().game.board();
    std::cerr << attack_map_text(attacks(b, other(b.side_to_move())));
    return true;
}

bool cmd_div(const Tokens& t) {
    const std::optional<int> depth = count_depth(t, 1, "DIV");
    if (!depth) return true;
    begin_long_command();
    // A root move and a space; a legal one then its count and a line end, so
    // that an illegal move's text stays on the line of the next legal one.
    const auto write_line = [](Move m, bool legal, std::uint64_t leaves) {
        std::cerr << to_coordinate(m) << ' ';
        if (legal) std::cerr << leaves << '\n';
    };
    div(session().game.board(), *depth, write_line, &events().interrupt_flag());
    if (interrupted_by_input()) report_error("stopped by the next command", t);
    return true;
}

bool cmd_hash(const Tokens&) {
    std::printf("%" PRIu64 "\n", session().game.board().hash);
    return true;
}

bool cmd_perft(const Tokens& t) {
    const std::optional<int> depth = count_depth(t, 0, "PERFT");
    if (!depth) return true;
    const int d = *depth;
    std::printf("Computing perft to depth %i...\n", d);
    begin_long_command();
    const std::uint64_t start = now_ms();
    const std::uint64_t leaves = perft(session().game.board(), d, &events().interrupt_flag());
    const std::uint64_t end = now_ms();
    if (interrupted_by_input()) {
        report_error("stopped by the next command", t);
        return true;
    }
    std::printf("moves = %" PRIu64 "\n", leaves);
    std::printf("%.2f seconds elapsed.\n", double(end - start) / 1000.0);
    return true;
}

bool cmd_testhashing(const Tokens& t) {
    begin_long_command();
    const int visited = test_hashing(session().game.board(), 5, std::cout, &events().interrupt_flag());
    if (interrupted_by_input())
        report_error("stopped by the next command", t);
    else
        std::printf("%i\n", visited);
    return true;
}
