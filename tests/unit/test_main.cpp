/*
 * Seeds the random numbers and fills the tables before any test runs.
 */
#include <gtest/gtest.h>

#include "board/tables.hpp"

int main(int argc, char** argv) {
    seed_random(5489);
    init_tables();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
