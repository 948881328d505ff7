#include <cstdio>
#include <iostream>

#include "session/actions.hpp"
#include "session/search_control.hpp"
#include "session/self_play.hpp"
#include "session/session.hpp"
#include "session/tool_output.hpp"
#include "tools/epd.hpp"
#include "tools/material_stats.hpp"
#include "tools/pawn_dump.hpp"
#include "tools/pgn_reader.hpp"
#include "tools/psq_generator.hpp"

namespace {

// The file DUMPPGN reads, in the working directory.
constexpr const char* DUMP_PGN_FILE = "all.pgn";

void report_pgn_error(const TextError& error) { std::fputs(pgn_error_text(error).c_str(), stderr); }

void report_unopened(const std::string& path) { std::fputs(pgn_unopened_text(path).c_str(), stderr); }

}  // namespace

// DUMPPAWNS: self-play games, one after another until a command line
// arrives, with the pawns of every position written to "pawn_struct".
bool cmd_dumppawns(const Tokens&) {
    PawnDumpFile file("pawn_struct");
    play_self({[&file](const Board& b) { file.write(b); }, [] { return true; }});
    return true;
}

void dump_pgn(const std::string& path) {
    PgnReader reader;
    if (!reader.open(path)) {
        report_unopened(path);
        return;
    }
    reader.on_error = report_pgn_error;
    PgnGame previous;
    for (;;) {
        std::printf("Reading a game...\n%s", previous.tag("Event").c_str());
        reader.read_game(previous);
        if (reader.status == READ_END) break;
        std::fputs("Finished a game.\n\n", stdout);
    }
    std::fputs("Null game.\n", stdout);
}

bool cmd_dumppgn(const Tokens&) {
    dump_pgn(DUMP_PGN_FILE);
    return true;
}

// An EPD best-move search: a fixed time, shown by the thinking output; the
// engine counts as running while it searches. A line the runner cannot read
// ends the command at the session's handler, which writes the message; what
// the reader saw goes before it.
bool cmd_epd(const Tokens& t) {
    Session& s = session();
    begin_long_command();
    EpdListener listener;
    listener.perft_checked = [](const std::string& position, int depth, std::uint64_t expected, std::uint64_t count) {
        std::fputs(epd_perft_text(position, depth, expected, count).c_str(), stdout);
    };
    listener.best_move_begun = [](const std::string& position, const std::string& best_move) {
        std::fputs(epd_trying_text(position, best_move).c_str(), stdout);
    };
    listener.best_move_checked = [](const std::string& position, const std::string& best_move, bool found) {
        std::fputs(epd_verdict_text(position, best_move, found).c_str(), stdout);
    };
    const EpdSearch search = [&s](const Board& b, int fixed_ms, int max_depth) {
        s.time_control.set_fixed_time(fixed_ms);
        s.post = true;
        s.engine_running = true;
        const SearchResult result = search_in_command(b, limits_from(s.time_control, max_depth));
        s.engine_running = false;
        return result.best;
    };
    try {
        run_epd(t, search, listener);
    } catch (const TextError& error) {
        std::fputs(error.context.c_str(), stderr);
        throw;
    }
    return true;
}

bool cmd_genmstats(const Tokens& t) {
    if (t.size() >= 2 && !generate_material_stats(t[1], std::cout, report_pgn_error)) report_unopened(t[1]);
    return true;
}

bool cmd_genpsq(const Tokens& t) {
    if (t.size() >= 2 && !generate_psq(t[1], std::cout, report_pgn_error)) report_unopened(t[1]);
    return true;
}
