#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "movegen/genmoves.hpp"
#include "notation/notation.hpp"
#include "search_fixture.hpp"

namespace {

std::vector<std::string> texts(const MoveList& list) {
    std::vector<std::string> out;
    for (Move m : list) out.push_back(to_coordinate(m));
    return out;
}

// Rook and king moves score alike (no piece-square term, no capture), so the
// order is the generator's except for what the table and the histories
// single out: the hash move first, then moves by history, and every tie in
// generation order, however far into the list the picking goes.
TEST(MoveOrder, StableAroundHashMoveAndHistory) {
    const Board b = fen("4k3/8/8/8/8/8/8/R3K3 w - - 0 1");
    MoveList generated;
    generate_moves(b, generated);
    const std::vector<std::string> in_generation_order = texts(generated);

    const struct {
        const char* name;
        const char* hash_move;
        std::vector<std::pair<const char*, int>> history;
        std::vector<std::string> first;
    } cases[] = {
        {"nothing known", nullptr, {}, {}},
        {"hash move", "a1a5", {}, {"a1a5"}},
        {"histories", nullptr, {{"e1f2", 5}, {"a1c1", 9}, {"a1a7", 9}}, {"a1c1", "a1a7", "e1f2"}},
        {"hash move and histories", "e1d1", {{"e1f2", 5}, {"a1a2", 2}, {"a1a7", 9}}, {"e1d1", "a1a7", "e1f2", "a1a2"}},
    };
    for (const auto& c : cases) {
        Searcher& s = SearchFixture::fresh();
        if (c.hash_move)
            s.trans_table.store(b.hash, from_coordinate(b, c.hash_move), 0, 1, LOWER, s.trans_table_counters);
        for (const auto& [text, value] : c.history) {
            const Move m = from_coordinate(b, text);
            s.history[m.from][m.to] = std::uint64_t(value);
            s.history_max = std::max(s.history_max, std::uint64_t(value));
        }
        std::vector<std::string> expected = c.first;
        for (const std::string& text : in_generation_order)
            if (std::find(c.first.begin(), c.first.end(), text) == c.first.end()) expected.push_back(text);
        MoveList list = generated;
        s.order_moves(b, list);
        EXPECT_EQ(texts(list), expected) << c.name;
    }
}

// Captures go by what the exchange wins: the queen for a rook before a trade
// of rooks (the pawn on c6 guards both squares); the hash move still comes
// before both.
TEST(MoveOrder, CapturesByExchangeAfterTheHashMove) {
    const Board b = fen("4k3/8/2p5/1r1q4/8/8/8/1R1RK3 w - - 0 1");
    Searcher& s = SearchFixture::fresh();
    MoveList list;
    generate_moves(b, list);
    s.order_moves(b, list);
    EXPECT_EQ(to_coordinate(list.at(0)), "d1d5");
    EXPECT_EQ(to_coordinate(list.at(1)), "b1b5");

    s.trans_table.store(b.hash, from_coordinate(b, "e1e2"), 0, 1, UPPER, s.trans_table_counters);
    list.clear();
    generate_moves(b, list);
    s.order_moves(b, list);
    EXPECT_EQ(texts(list).at(0), "e1e2");
    EXPECT_EQ(texts(list).at(1), "d1d5");
    EXPECT_EQ(texts(list).at(2), "b1b5");
}

}  // namespace
