#include <cinttypes>
#include <cstdio>
#include <iostream>

#include "board/attacks.hpp"
#include "movegen/genmoves.hpp"
#include "movegen/perft.hpp"
#include "notation/notation.hpp"
#include "session/actions.hpp"
#include "session/search_control.hpp"
#include "session/session.hpp"
#include "util/platform.hpp"

bool cmd_attacks(const Tokens&) {
    const Board& b = session().game.board();
    std::fputs(attack_map_text(attacks(b, other(b.side_to_move()))).c_str(), stderr);
    return true;
}

bool cmd_div(const Tokens& t) {
    const std::string* depth = required_argument(t);
    if (!depth) return true;
    const long long plies = parse_long(*depth);
    if (plies < 1) {
        report_error("DIV needs a depth of at least 1", t);
        return true;
    }
    begin_long_command();
    // A root move and a space; a legal one then its count and a line end, so
    // that an illegal move's text stays on the line of the next legal one.
    const auto write_line = [](Move m, bool legal, std::uint64_t leaves) {
        std::cerr << to_coordinate(m) << ' ';
        if (legal) std::cerr << leaves << '\n';
    };
    div(session().game.board(), int(std::min(plies, 64LL)), write_line, &events().interrupt_flag());
    if (interrupted_by_input()) report_error("stopped by the next command", t);
    return true;
}

bool cmd_hash(const Tokens&) {
    std::printf("%" PRIu64 "\n", session().game.board().hash);
    return true;
}

bool cmd_perft(const Tokens& t) {
    const std::string* depth = required_argument(t);
    if (!depth) return true;
    const long long plies = parse_long(*depth);
    if (plies < 0) {
        report_error("PERFT needs a depth of at least 0", t);
        return true;
    }
    const int d = int(std::min(plies, 64LL));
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
    const auto report_mismatch = [](int depth) { std::printf("FAIL at depth: %d\n", depth); };
    const int visited = test_hashing(session().game.board(), 5, report_mismatch, &events().interrupt_flag());
    if (interrupted_by_input())
        report_error("stopped by the next command", t);
    else
        std::printf("%i\n", visited);
    return true;
}
