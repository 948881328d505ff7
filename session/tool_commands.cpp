#include "session/actions.hpp"

bool cmd_dumppawns(const Tokens&) { return true; }
bool cmd_dumppgn(const Tokens&) { return true; }
bool cmd_epd(const Tokens&) { return true; }
bool cmd_genmstats(const Tokens&) { return true; }
bool cmd_genpsq(const Tokens&) { return true; }
