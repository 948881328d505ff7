#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <vector>

#include "search/repetition.hpp"

namespace {

Board with_key(std::uint64_t key) {
    Board b;
    b.hash = key;
    return b;
}

// Keys that share their low bits land in one run of the open-addressing
// table; the high bits tell them apart. Key 0 is a key like any other.
std::vector<std::uint64_t> crowded_keys() {
    std::vector<std::uint64_t> keys;
    for (std::uint64_t high = 0; high < 6; ++high)
        for (std::uint64_t low : {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{4095}, std::uint64_t{4094}})
            keys.push_back(high << 40 | low);
    return keys;
}

// Every record and leave against a plain map of counts: runs that wrap round
// the end of the table, removals from the middle of a run, and keys that come
// and go again must all keep the counts exact.
TEST(RepetitionTable, CountsAsAMapOfKeys) {
    const std::vector<std::uint64_t> keys = crowded_keys();
    std::mt19937 random(7);
    RepetitionTable rt;
    std::map<std::uint64_t, int> expected;
    for (int step = 0; step < 20000; ++step) {
        const std::uint64_t key = keys[random() % keys.size()];
        const Board b = with_key(key);
        if (expected[key] > 0 && random() % 2) {
            rt.leave_position(b);
            if (--expected[key] == 0) expected.erase(key);
        } else {
            rt.record_position(b);
            ++expected[key];
        }
        std::size_t present = 0;
        for (std::uint64_t k : keys) {
            const auto it = expected.find(k);
            const int count = it == expected.end() ? 0 : it->second;
            present += count > 0;
            ASSERT_EQ(rt.count(with_key(k)), count) << "step " << step << ", key " << k;
        }
        ASSERT_EQ(rt.size(), present) << "step " << step;
    }
}

TEST(RepetitionTable, ThirdOccurrenceAndFiftyMoves) {
    RepetitionTable rt;
    Board b = with_key(0x1234);
    for (int occurrence = 1; occurrence <= 4; ++occurrence) {
        rt.record_position(b);
        EXPECT_EQ(rt.is_triple_rep(b), occurrence >= 3) << occurrence;
        EXPECT_EQ(rt.is_rule_draw(b), occurrence >= 3) << occurrence;
    }
    const Board fresh = with_key(0x5678);
    EXPECT_FALSE(rt.is_rule_draw(fresh));
    Board clocked = fresh;
    clocked.half_move_clock = FIFTY_MOVE_PLIES;
    EXPECT_TRUE(rt.is_rule_draw(clocked));
}

// Equality is of keys and counts, whatever the order they came in; a game
// long enough to make the table grow keeps every count.
TEST(RepetitionTable, EqualityClearAndGrowth) {
    RepetitionTable a, b;
    const std::vector<std::uint64_t> keys = crowded_keys();
    for (std::uint64_t k : keys) a.record_position(with_key(k));
    for (auto it = keys.rbegin(); it != keys.rend(); ++it) b.record_position(with_key(*it));
    EXPECT_TRUE(a == b);
    b.record_position(with_key(keys[3]));
    EXPECT_FALSE(a == b);
    b.leave_position(with_key(keys[3]));
    b.leave_position(with_key(keys[5]));
    b.record_position(with_key(0xabcdef));
    EXPECT_FALSE(a == b);

    RepetitionTable game;
    constexpr std::uint64_t POSITIONS = 10000;
    for (std::uint64_t i = 0; i < POSITIONS; ++i) game.record_position(with_key(i * 0x9e3779b97f4a7c15ULL));
    game.record_position(with_key(0));
    EXPECT_EQ(game.size(), POSITIONS);
    EXPECT_EQ(game.count(with_key(0)), 2);
    for (std::uint64_t i = 1; i < POSITIONS; ++i) ASSERT_EQ(game.count(with_key(i * 0x9e3779b97f4a7c15ULL)), 1) << i;
    game.clear();
    EXPECT_EQ(game.size(), 0u);
    EXPECT_EQ(game.count(with_key(0)), 0);
    EXPECT_TRUE(game == RepetitionTable{});
}

}  // namespace
