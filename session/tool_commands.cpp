#include <string>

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

void report_unopened(Session& s, const std::string& path) { s.sink.err(pgn_unopened_text(path)); }

}  // namespace

// DUMPPAWNS: self-play games, one after another until a command line
// arrives, with the pawns of every position written to "pawn_struct".
bool cmd_dumppawns(Session& s, const Tokens&) {
    PawnDumpFile file("pawn_struct");
    play_self(s, {[&file](const Board& b) { file.write(b); }, [] { return true; }});
    return true;
}

void dump_pgn(Session& s, const std::string& path) {
    PgnReader reader;
    if (!reader.open(path)) {
        report_unopened(s, path);
        return;
    }
    reader.on_error = [&s](const TextError& error) { s.sink.err(pgn_error_text(error)); };
    PgnGame previous;
    for (;;) {
        s.sink.out("Reading a game...\n" + previous.tag("Event"));
        reader.read_game(previous);
        if (reader.status == READ_END) break;
        s.sink.out("Finished a game.\n\n");
    }
    s.sink.out("Null game.\n");
}

bool cmd_dumppgn(Session& s, const Tokens&) {
    dump_pgn(s, DUMP_PGN_FILE);
    return true;
}

// An EPD best-move search: a fixed time, shown by the thinking output; the
// engine counts as running while it searches. A line the runner cannot read
// ends the command at the session's handler, which writes the message; what
// the reader saw goes before it.
bool cmd_epd(Session& s, const Tokens& t) {
    begin_long_command(s);
    EpdListener listener;
    listener.perft_checked = [&s](const std::string& position, int depth, std::uint64_t expected, std::uint64_t count) {
        s.sink.out(epd_perft_text(position, depth, expected, count));
    };
    listener.best_move_begun = [&s](const std::string& position, const std::string& best_move) {
        s.sink.out(epd_trying_text(position, best_move));
    };
    listener.best_move_checked = [&s](const std::string& position, const std::string& best_move, bool found) {
        s.sink.out(epd_verdict_text(position, best_move, found));
    };
    const EpdSearch search = [&s](const Board& b, int fixed_ms, int max_depth) {
        s.time_control.set_fixed_time(fixed_ms);
        s.post = true;
        s.engine_running = true;
        const SearchResult result = search_in_command(s, b, limits_from(s.time_control, max_depth, s.move_overhead_ms));
        s.engine_running = false;
        return result.best;
    };
    try {
        run_epd(t, search, listener);
    } catch (const TextError& error) {
        s.sink.err(error.context);
        throw;
    }
    return true;
}

bool cmd_genmstats(Session& s, const Tokens& t) {
    SinkStream out(s.sink);
    const auto report_fault = [&s](const TextError& error) { s.sink.err(pgn_error_text(error)); };
    if (t.size() >= 2 && !generate_material_stats(t[1], out, report_fault)) report_unopened(s, t[1]);
    return true;
}

bool cmd_genpsq(Session& s, const Tokens& t) {
    SinkStream out(s.sink);
    const auto report_fault = [&s](const TextError& error) { s.sink.err(pgn_error_text(error)); };
    if (t.size() >= 2 && !generate_psq(t[1], out, report_fault)) report_unopened(s, t[1]);
    return true;
}
