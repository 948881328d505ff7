#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "movegen/genmoves.hpp"
#include "notation/notation.hpp"
#include "search/exchange.hpp"
#include "search/move_picker.hpp"
#include "search_fixture.hpp"

namespace {

int sq_of(const Board& b, const char* move) { return from_coordinate(b, move).from; }
int sq_to(const Board& b, const char* move) { return from_coordinate(b, move).to; }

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
        const TestWorker s = SearchFixture::fresh();
        if (c.hash_move)
            s.trans_table.store(b.hash, from_coordinate(b, c.hash_move), 0, 1, LOWER, s.tree.counters.table);
        for (const auto& [text, value] : c.history) {
            const Move m = from_coordinate(b, text);
            s.tree.history.counts[m.from][m.to] = std::uint64_t(value);
            s.tree.history.counts_max = std::max(s.tree.history.counts_max, std::uint64_t(value));
        }
        std::vector<std::string> expected = c.first;
        for (const std::string& text : in_generation_order)
            if (std::find(c.first.begin(), c.first.end(), text) == c.first.end()) expected.push_back(text);
        MoveList list = generated;
        s.tree.order_moves(b, list);
        EXPECT_EQ(texts(list), expected) << c.name;
    }
}

// Captures go by what the exchange wins: the queen for a rook before a trade
// of rooks (the pawn on c6 guards both squares); the hash move still comes
// before both.
TEST(MoveOrder, CapturesByExchangeAfterTheHashMove) {
    const Board b = fen("4k3/8/2p5/1r1q4/8/8/8/1R1RK3 w - - 0 1");
    const TestWorker s = SearchFixture::fresh();
    MoveList list;
    generate_moves(b, list);
    s.tree.order_moves(b, list);
    EXPECT_EQ(to_coordinate(list.at(0)), "d1d5");
    EXPECT_EQ(to_coordinate(list.at(1)), "b1b5");

    s.trans_table.store(b.hash, from_coordinate(b, "e1e2"), 0, 1, UPPER, s.tree.counters.table);
    list.clear();
    generate_moves(b, list);
    s.tree.order_moves(b, list);
    EXPECT_EQ(texts(list).at(0), "e1e2");
    EXPECT_EQ(texts(list).at(1), "d1d5");
    EXPECT_EQ(texts(list).at(2), "b1b5");
}

// Quiescence takes the captures by exchange, highest first and ties in
// generation order, as a stable sort would put them, and hands out none from
// the first that loses material on: the first two are picked one at a time
// and the rest sorted, so positions with many captures show whether the two
// ways agree.
TEST(MovePicker, QuiescenceCapturesByExchangeUpToTheFirstLoss) {
    for (const char* position : {
             "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
             "4k3/8/2p5/1r1q4/8/8/8/1R1RK3 w - - 0 1",
             "1k6/8/2n1n3/1p1p1p2/2PQP3/1N3N2/8/4K3 w - - 0 1",
             "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1",
         }) {
        SCOPED_TRACE(position);
        const Board b = fen(position);
        MoveList captures;
        generate_captures(b, captures);
        std::vector<std::pair<int, std::string>> scored;
        for (Move m : captures) scored.emplace_back(exchange(b, m), to_coordinate(m));
        std::stable_sort(scored.begin(), scored.end(), [](const auto& x, const auto& y) { return x.first > y.first; });
        std::vector<std::string> expected;
        for (const auto& [value, text] : scored)
            if (value >= 0) expected.push_back(text);

        MovePicker picker(b, captures);
        std::vector<std::string> handed_out;
        for (Move m; (m = picker.next()) != NULL_MOVE;) handed_out.push_back(to_coordinate(m));
        EXPECT_EQ(handed_out, expected);
        EXPECT_EQ(picker.next(), NULL_MOVE);
    }
}

// The move upcoming() names, once the first move is out, is the one next()
// then gives, at every step of a node's order.
TEST(MovePicker, UpcomingIsTheNextMove) {
    const Board b = fen("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
    MoveHistory history;
    history.counts[sq_of(b, "e2a6")][sq_to(b, "e2a6")] = 7;
    history.counts_max = 7;
    for (const char* hash_move : {"", "e1g1", "d5e6"}) {
        SCOPED_TRACE(hash_move);
        MoveList list;
        generate_moves(b, list);
        MovePicker picker(b, list, *hash_move ? from_coordinate(b, hash_move) : NULL_MOVE, history);
        int handed_out = 0;
        picker.next();
        for (++handed_out; handed_out < list.count; ++handed_out) {
            const Move expected = picker.upcoming();
            EXPECT_EQ(to_coordinate(picker.next()), to_coordinate(expected)) << handed_out;
        }
        EXPECT_EQ(picker.next(), NULL_MOVE);
    }
}

}  // namespace
