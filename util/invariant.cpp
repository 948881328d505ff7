/*
 * Writes the state text, then the failed expression and its place, before abort() ends the
 * process.
 */
#include "util/invariant.hpp"

#include <cstdio>
#include <cstdlib>

void invariant_failed(const char* expression, const char* file, int line, const std::string& state) {
    std::fputs(state.c_str(), stderr);
    std::fprintf(stderr, "%s:%d: Assertion `%s' failed.\n", file, line, expression);
    std::abort();
}
