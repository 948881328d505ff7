
#include "session/actions.hpp"
#include "session/search_control.hpp"
#include "session/self_play.hpp"
#include "session/session.hpp"
#include "tools/epd.hpp"
#include "tools/material_stats.hpp"
#include "tools/pawn_dump.hpp"
#include "tools/pgn_reader.hpp"
#include "tools/psq_generator.hpp"

// DUMPPAWNS: self-play games, one after another until a command line
// arrives, with the pawns of every position written to "pawn_struct".
bool cmd_dumppawns(Session& s, const Tokens&) {
    PawnDumpFile file("pawn_struct");
    play_self(s, {[&file](const Board& b) { file.write(b); }, [] { return true; }});
    return true;
}

bool cmd_dumppgn(Session&, const Tokens&) {
    dump_pgn("all.pgn");
    return true;
}

// An EPD best-move search: a fixed time, shown by the thinking output; the
// engine counts as running while it searches.
bool cmd_epd(Session& s, const Tokens& t) {
    begin_long_command(s);
    run_epd(t, [&s](const Board& b, int fixed_ms, int max_depth) {
        s.time_control.set_fixed_time(fixed_ms);
        s.post = true;
        s.engine_running = true;
        const SearchResult result = search_in_command(s, b, limits_from(s.time_control, max_depth));
        s.engine_running = false;
        return result.best;
    });
    return true;
}

bool cmd_genmstats(Session& s, const Tokens& t) {
    SinkStream out(s.sink);
    if (t.size() >= 2) generate_material_stats(t[1], out);
    return true;
}

bool cmd_genpsq(Session& s, const Tokens& t) {
    SinkStream out(s.sink);
    if (t.size() >= 2) generate_psq(t[1], out);
    return true;
}
