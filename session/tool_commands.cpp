#include <iostream>

#include "eval/pawn_dump.hpp"
#include "session/actions.hpp"
#include "session/session.hpp"
#include "tools/epd.hpp"
#include "tools/material_stats.hpp"
#include "tools/pgn_reader.hpp"
#include "tools/psq_generator.hpp"
#include "util/platform.hpp"

bool cmd_dumppawns(const Tokens&) {
    Session& s = session();
    dump_pawns(s, "pawn_struct", [&s] { return input_waiting(s.poll_stdin_handle); });
    return true;
}

bool cmd_dumppgn(const Tokens&) {
    dump_pgn("all.pgn");
    return true;
}

bool cmd_epd(const Tokens& t) {
    Session& s = session();
    run_epd(t, game_searcher(), s.engine_running);
    return true;
}

bool cmd_genmstats(const Tokens& t) {
    if (t.size() >= 2) generate_material_stats(t[1], std::cout);
    return true;
}

bool cmd_genpsq(const Tokens& t) {
    if (t.size() >= 2) generate_psq(t[1], std::cout);
    return true;
}
