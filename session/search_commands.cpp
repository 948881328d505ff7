#include "session/actions.hpp"

bool cmd_eval(const Tokens&) { return true; }
bool cmd_bench(const Tokens&) { return true; }
bool cmd_playself(const Tokens&) { return true; }
