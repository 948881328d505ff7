// The transposition table's slots and the sharing out of the hash memory:
// every field comes back as stored, the store rule and its counters, a slot
// whose two words disagree is never trusted, tables of any size use all of
// their slots, and budgets become table sizes.
#include <gtest/gtest.h>

#include <bit>
#include <random>
#include <vector>

#include "search/hash_memory.hpp"
#include "search/trans_table.hpp"

namespace {

std::uint32_t bits(Move m) { return std::bit_cast<std::uint32_t>(m); }

constexpr Move PROMOTION = Move::promotion(52, 60, WHITE, QUEEN, NULL_KIND);
constexpr Move CAPTURE = Move::normal(27, 36, BLACK, KNIGHT, BISHOP);
constexpr Move EN_PASSANT = Move::en_passant_capture(36, 43, WHITE);

// Two keys of one slot in a table of 1024 slots.
constexpr std::uint64_t KEY = 0x9E3779B97F4A7C15;
constexpr std::uint64_t RIVAL = KEY + 1024;

TEST(TransTable, EntriesComeBackAsStored) {
    const struct {
        const char* name;
        Move move;
        int score;
        int depth;
        Bound bound;
        int depth_read;
    } cases[] = {
        {"a promotion, exact", PROMOTION, 123, 9, EXACT_BOUND, 9},
        {"no move, a lower bound", NULL_MOVE, -7, 3, LOWER, 3},
        {"a capture that gets mated", CAPTURE, -(20000 - 2), 0, UPPER, 0},
        {"en passant below the horizon", EN_PASSANT, 0, -2, EXACT_BOUND, -2},
        {"a mate deeper than a byte", PROMOTION, 19990, 300, LOWER, 127},
        {"far below the horizon", CAPTURE, -30000, -300, UPPER, -128},
    };
    for (const auto& c : cases) {
        TransTable table(64);
        TransTableCounters counters;
        table.store(KEY, c.move, std::int16_t(c.score), c.depth, c.bound, counters);
        const TransTable::Probe probe = table.probe(KEY, counters);
        ASSERT_TRUE(probe.hit) << c.name;
        EXPECT_EQ(probe.entry.key, KEY) << c.name;
        EXPECT_EQ(bits(probe.entry.move), bits(c.move)) << c.name;
        EXPECT_EQ(probe.entry.score, c.score) << c.name;
        EXPECT_EQ(probe.entry.depth, c.depth_read) << c.name;
        EXPECT_EQ(probe.entry.bound, c.bound) << c.name;
    }
}

// A result with a move always takes its slot; one without only fills an
// empty slot. The counters are the prober's, so clearing the table keeps
// them.
TEST(TransTable, StoreRuleAndCounters) {
    TransTable table(1024);
    TransTableCounters c;
    EXPECT_FALSE(table.probe(KEY, c).hit);
    table.store(KEY, NULL_MOVE, 5, 2, UPPER, c);
    table.store(KEY, NULL_MOVE, 9, 4, UPPER, c);
    EXPECT_EQ(table.probe(KEY, c).entry.score, 5);
    table.store(RIVAL, CAPTURE, 40, 6, EXACT_BOUND, c);
    EXPECT_FALSE(table.probe(KEY, c).hit);
    table.store(RIVAL, PROMOTION, 41, 7, LOWER, c);
    table.store(RIVAL, NULL_MOVE, 42, 8, UPPER, c);
    EXPECT_EQ(table.probe(RIVAL, c).entry.score, 41);
    EXPECT_EQ(c.hits, 2u);
    EXPECT_EQ(c.misses, 2u);
    EXPECT_EQ(c.stores, 3u);
    EXPECT_EQ(c.overwrites, 1u);

    table.clear();
    EXPECT_FALSE(table.probe(RIVAL, c).hit);
    EXPECT_EQ(c.misses, 3u);
}

// A shallower result of the same position replaces a deeper one on one
// thread (the newest result is this search's); in a shared table it gives
// way to one more than SHARED_KEEP_DEEPER plies deeper. Another position's
// result takes the slot either way, and the rule survives a resize.
TEST(TransTable, SharedTableKeepsTheDeeperResult) {
    const int keep = TransTable::SHARED_KEEP_DEEPER;
    const struct {
        bool shared;
        std::uint64_t second_key;
        int second_depth;
        int score_read;
    } cases[] = {
        {false, KEY, 1, 2},
        {true, KEY, 10 - keep, 2},
        {true, KEY, 9 - keep, 1},
        {true, RIVAL, 1, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "shared " << c.shared << ", depth " << c.second_depth);
        TransTable table(16);
        table.set_shared(c.shared);
        table = TransTable(1024);
        EXPECT_EQ(table.is_shared(), c.shared);
        TransTableCounters counters;
        table.store(KEY, PROMOTION, 1, 10, EXACT_BOUND, counters);
        table.store(c.second_key, CAPTURE, 2, c.second_depth, LOWER, counters);
        EXPECT_EQ(table.probe(c.second_key, counters).entry.score, c.score_read);
    }
}

// Two searchers writing one slot at once can leave the key word of one
// write beside the data word of the other; a slot changed behind the
// table's back is the same. Neither key may find it.
TEST(TransTable, TornOrForgedSlotIsNotTrusted) {
    TransTable table(1024);
    TransTableCounters c;
    TransSlot& slot = table.slot_of(KEY);
    table.store(KEY, PROMOTION, 100, 5, EXACT_BOUND, c);
    const std::uint64_t check = slot.check.load(), data = slot.data.load();
    table.store(RIVAL, CAPTURE, -50, 9, LOWER, c);
    const std::uint64_t rival_check = slot.check.load(), rival_data = slot.data.load();

    const struct {
        const char* name;
        std::uint64_t check, data;
    } cases[] = {
        {"the key word of one write, the data of the other", check, rival_data},
        {"the other way round", rival_check, data},
        {"the score changed", check, data ^ std::uint64_t{1} << 40},
        {"the depth changed", check, data ^ std::uint64_t{1} << 50},
        {"the move changed", check, data ^ 1},
    };
    for (const auto& forged : cases) {
        slot.check.store(forged.check);
        slot.data.store(forged.data);
        EXPECT_FALSE(table.probe(KEY, c).hit) << forged.name;
        EXPECT_FALSE(table.probe(RIVAL, c).hit) << forged.name;
    }
    slot.check.store(check);
    slot.data.store(data);
    EXPECT_TRUE(table.probe(KEY, c).hit);
}

// As many keys as slots: about 63% keep a slot of their own when the keys
// are spread over the whole table, and the last one always does.
TEST(TransTable, AnySizeUsesEverySlot) {
    for (std::size_t slots : {1u, 3u, 1000u, 1024u, 49152u}) {
        TransTable table(slots);
        TransTableCounters c;
        std::mt19937_64 random(slots);
        std::vector<std::uint64_t> keys(slots);
        for (std::uint64_t& key : keys) {
            key = random();
            table.store(key, PROMOTION, 1, 1, EXACT_BOUND, c);
        }
        std::size_t found = 0;
        for (std::uint64_t key : keys) found += table.probe(key, c).hit;
        EXPECT_GE(found, slots / 2) << slots;
        EXPECT_LE(found, slots) << slots;
        EXPECT_TRUE(table.probe(keys.back(), c).hit) << slots;
    }
}

TEST(HashMemory, BudgetsBecomeTableSizes) {
    constexpr std::uint64_t PLENTY = std::uint64_t{1} << 50;
    constexpr std::uint64_t HALF_OF_32_BITS = std::uint64_t{1} << 31;
    const struct {
        const char* name;
        std::uint64_t megabytes, limit;
        std::uint64_t trans_slots, pawn_slots;  // 0: refused
    } cases[] = {
        {"the start-up tables", 96, PLENTY, 1 << 22, 1 << 20},
        {"xboard's default", 64, PLENTY, 3 << 20, 1 << 19},
        {"a gigabyte", 1024, PLENTY, 992 << 16, 1 << 20},
        {"one megabyte", 1, PLENTY, 49152, 8192},
        {"all a 32-bit program may take", 2048, HALF_OF_32_BITS, 2016 << 16, 1 << 20},
        {"more than a 32-bit program may take", 2049, HALF_OF_32_BITS, 0, 0},
        {"the largest transposition table", 65568, PLENTY, std::uint64_t{1} << 32, 1 << 20},
        {"one megabyte beyond it", 65569, PLENTY, 0, 0},
        {"nothing", 0, PLENTY, 0, 0},
        {"the largest number", UINT64_MAX, PLENTY, 0, 0},
    };
    for (const auto& c : cases) {
        const std::optional<HashSizes> sizes = hash_sizes_for(c.megabytes, c.limit);
        if (c.trans_slots == 0) {
            EXPECT_FALSE(sizes) << c.name;
            continue;
        }
        ASSERT_TRUE(sizes) << c.name;
        EXPECT_EQ(sizes->trans_table_slots, c.trans_slots) << c.name;
        EXPECT_EQ(sizes->pawn_table_slots, c.pawn_slots) << c.name;
        EXPECT_EQ(sizes->bytes(), c.megabytes * MEGABYTE) << c.name;
    }
    EXPECT_TRUE(*hash_sizes_for(96, PLENTY) == HashSizes{});
}

// The largest budget the program offers (UCI's Hash maximum) is one it
// grants where the memory is there, and a megabyte more is refused.
TEST(HashMemory, LargestBudgetIsGranted) {
    const std::uint64_t half_address_space = std::uint64_t(SIZE_MAX / 2) + 1;
    const std::uint64_t largest = largest_hash_megabytes();
    EXPECT_EQ(largest, sizeof(void*) == 8 ? 65568u : 2048u);
    EXPECT_TRUE(hash_sizes_for(largest, half_address_space));
    EXPECT_FALSE(hash_sizes_for(largest + 1, half_address_space));
}

}  // namespace
