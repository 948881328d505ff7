#include <gtest/gtest.h>

#include "util/invariant.hpp"

namespace {

// A broken invariant shows the state that broke it, then the expression
// with its file and line, and stops the program.
TEST(InvariantDeathTest, StateThenTheFailedExpression) {
    EXPECT_DEATH(invariant_failed("!pv.empty()", "search/driver.cpp", 42, "8/8/8/8/8/8/8/K6k w - - 0 1\n17\n"),
                 "^8/8/8/8/8/8/8/K6k w - - 0 1\n17\nsearch/driver.cpp:42: Assertion `!pv.empty\\(\\)' failed.\n");
}

}  // namespace
