#include <gtest/gtest.h>

#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "board/apply.hpp"
#include "movegen/genmoves.hpp"
#include "notation/notation.hpp"
#include "search/engine.hpp"
#include "search_fixture.hpp"

namespace {

constexpr const char* KIWIPETE = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";
constexpr const char* TWO_PAWNS_UP = "7k/8/8/8/8/8/6PP/7K w - - 0 1";  // five legal moves
constexpr const char* TWO_PAWNS_DOWN = "7k/6pp/8/8/8/8/8/7K w - - 0 1";
constexpr const char* THREE_PAWNS_UP = "k7/8/8/8/8/8/5PPP/6K1 w - - 0 1";
constexpr const char* ROOK_ENDING = "8/5pk1/6p1/8/3R4/6P1/r4PK1/8 w - - 0 40";

// Every test of the lines runs under both searches, the default one and the
// selective one, which share the lines but search each root their own way.
constexpr bool SEARCHES[] = {false, true};

SearchSettings settings_of(bool selective) {
    SearchSettings settings;
    settings.selective = selective;
    return settings;
}

const char* search_name(bool selective) { return selective ? "selective search" : "default search"; }

// What a search reported: its lines and bounds in order, and its end.
struct Reported {
    std::vector<IterationReport> lines;
    std::vector<IterationReport> bounds;
    SearchResult result;
};

// A fixed-depth search by an engine of its own (its own noise too, so that
// two searches can be compared) with these settings on threads, after the
// game history, from the root moves given (all when empty).
Reported search_with(const Board& b, const RepetitionTable& history, int depth, const SearchSettings& settings,
                     const MoveList& root_moves = {}, int threads = 1) {
    Engine engine;
    if (!engine.set_threads(threads)) throw std::runtime_error("no helpers");
    engine.set_settings(settings);
    SearchLimits limits;
    limits.infinite = true;
    limits.depth = depth;
    limits.root_moves = root_moves;
    Reported out;
    SearchListener listener;
    listener.iteration_done = [&out](const IterationReport& r) { out.lines.push_back(r); };
    listener.bound_found = [&out](const IterationReport& r) { out.bounds.push_back(r); };
    listener.search_done = [&out](const SearchResult& r) { out.result = r; };
    engine.set_position(b, history);
    engine.go(limits, std::move(listener));
    engine.wait();
    return out;
}

// The same search told nothing but its end.
SearchResult unheard_search(const Board& b, int depth, const SearchSettings& settings) {
    Engine engine;
    engine.set_settings(settings);
    SearchResult result;
    SearchListener listener;
    listener.search_done = [&result](const SearchResult& r) { result = r; };
    SearchLimits limits;
    limits.infinite = true;
    limits.depth = depth;
    engine.set_position(b, RepetitionTable{});
    engine.go(limits, std::move(listener));
    engine.wait();
    return result;
}

MoveList moves_of(const Board& b, std::initializer_list<const char*> texts) {
    MoveList list;
    for (const char* text : texts) list.push(from_coordinate(b, text));
    return list;
}

std::string line_text(const MoveList& pv) {
    std::string text;
    for (Move m : pv) text += to_coordinate(m) + ' ';
    return text;
}

// Several lines: at each depth the lines 1 to N, each from a different root
// move the search may choose, best first; the move played and its line are
// line 1's of the last depth. Fewer lines when fewer moves are legal or
// allowed; helpers leave the lines to the main worker.
TEST(MultiPV, LinesAreDistinctLegalAndBestFirst) {
    const struct {
        const char* fen;
        int multipv;
        int depth;
        std::initializer_list<const char*> root_moves;
        int threads;
        int lines;
    } cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 3, 6, {}, 1, 3},
        {KIWIPETE, 4, 5, {}, 1, 4},
        {TWO_PAWNS_UP, 8, 6, {}, 1, 5},
        {TWO_PAWNS_UP, MAX_MULTIPV, 3, {}, 1, 5},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 4, 4, {"e2e4", "d2d4"}, 1, 2},
        {KIWIPETE, 3, 6, {}, 3, 3},
        {ROOK_ENDING, 2, 9, {}, 1, 2},
    };
    for (const bool selective : SEARCHES) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(search_name(selective)) + ": " + c.fen + " MultiPV " + std::to_string(c.multipv));
            const Board b = fen(c.fen);
            const MoveList allowed = moves_of(b, c.root_moves);
            SearchSettings settings = settings_of(selective);
            settings.multipv = c.multipv;
            const Reported r = search_with(b, RepetitionTable{}, c.depth, settings, allowed, c.threads);

            std::map<int, std::vector<IterationReport>> by_depth;
            for (const IterationReport& line : r.lines) by_depth[line.depth].push_back(line);
            ASSERT_FALSE(by_depth.empty());
            for (const auto& [depth, lines] : by_depth) {
                SCOPED_TRACE(depth);
                ASSERT_EQ(int(lines.size()), c.lines);
                std::set<std::string> firsts;
                for (std::size_t k = 0; k < lines.size(); ++k) {
                    EXPECT_EQ(lines[k].line, int(k) + 1);
                    EXPECT_EQ(lines[k].lines, c.lines);
                    ASSERT_FALSE(lines[k].pv.empty());
                    const Move first = lines[k].pv.at(0);
                    EXPECT_TRUE(find_generated_move(b, first, true).has_value());
                    if (!allowed.empty()) {
                        EXPECT_TRUE(SearchLimits{.root_moves = allowed}.allows_root_move(first));
                    }
                    firsts.insert(to_coordinate(first));
                    if (k > 0) {
                        EXPECT_GE(lines[k - 1].score, lines[k].score);
                    }
                }
                EXPECT_EQ(int(firsts.size()), c.lines);
            }
            const IterationReport& best = by_depth.rbegin()->second.front();
            EXPECT_EQ(r.result.best, best.pv.at(0));
            EXPECT_EQ(r.result.score, best.score);
            if (c.threads == 1) {
                EXPECT_EQ(line_text(r.result.pv), line_text(best.pv));
            }
        }
    }
}

// Whole lines go on from the table without changing the search: the same
// tree, move and reply as without them, each line the search's own line
// continued, legal to its end, no longer than the depth unless the search's
// own line is, and never into a position the game or the line has had.
TEST(WholeLines, LegalToTheirEndAndFreeOfRepetitions) {
    const struct {
        const char* fen;
        std::initializer_list<const char*> game;  // played from fen to the searched root
        int depth;
    } cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", {"g1f3", "g8f6", "f3g1", "f6g8"}, 6},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", {"g1f3", "g8f6", "f3g1", "f6g8", "g1f3"}, 6},
        {KIWIPETE, {}, 5},
        {ROOK_ENDING, {"d4d7", "g7f6", "d7d6", "f6g7"}, 9},
        {"8/8/8/3k4/8/8/3K4/3R4 w - - 0 1", {"d1d4", "d5e5", "d4d1", "e5d5"}, 8},
    };
    for (const bool selective : SEARCHES) {
        int longer_in_search = 0;
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(search_name(selective)) + ": " + c.fen);
            Board root = fen(c.fen);
            RepetitionTable history;
            history.record_position(root);
            for (const char* text : c.game) {
                ASSERT_TRUE(apply(root, from_coordinate(root, text))) << text;
                history.record_position(root);
            }
            SearchSettings settings = settings_of(selective);
            settings.multipv = 2;
            const Reported cut = search_with(root, history, c.depth, settings);
            settings.whole_lines = true;
            const Reported whole = search_with(root, history, c.depth, settings);

            EXPECT_EQ(whole.result.best, cut.result.best);
            EXPECT_EQ(whole.result.ponder, cut.result.ponder);
            EXPECT_EQ(whole.result.score, cut.result.score);
            EXPECT_EQ(whole.result.statistics.total_nodes, cut.result.statistics.total_nodes);
            ASSERT_EQ(whole.lines.size(), cut.lines.size());
            int longer = 0;
            for (std::size_t i = 0; i < whole.lines.size(); ++i) {
                const MoveList& searched = cut.lines[i].pv;
                const MoveList& shown = whole.lines[i].pv;
                SCOPED_TRACE(line_text(shown));
                ASSERT_GE(shown.count, searched.count);
                EXPECT_LE(shown.count, std::max<int>(searched.count, whole.lines[i].depth));
                if (shown.count > searched.count) ++longer;
                Board at = root;
                std::set<std::uint64_t> line_positions{at.hash};
                for (int k = 0; k < shown.count; ++k) {
                    const Move m = shown.at(std::uint8_t(k));
                    if (k < searched.count) {
                        EXPECT_EQ(m, searched.at(std::uint8_t(k)));
                    }
                    ASSERT_TRUE(find_generated_move(at, m, true).has_value()) << "move " << k;
                    ASSERT_TRUE(apply(at, m));
                    if (k >= searched.count) {
                        EXPECT_EQ(history.count(at), 0) << "move " << k << " repeats a game position";
                        EXPECT_EQ(line_positions.count(at.hash), 0u) << "move " << k << " repeats the line";
                    }
                    line_positions.insert(at.hash);
                }
            }
            // The selective search's own lines mostly reach the depth, and
            // where one ends short the table often holds no move to go on
            // with: some of its lines go on, not some in every position.
            if (!selective) {
                EXPECT_GT(longer, 0);
            }
            longer_in_search += longer;
        }
        EXPECT_GT(longer_in_search, 0);
    }
}

// A window that fails is reported before its root is searched again: as a
// lower bound with the move that failed high, or as an upper bound with the
// line known then; the exact line of the same depth follows beyond it. The
// reports change nothing in the search.
TEST(BoundLines, ReportedBeforeTheSearchAgain) {
    // The selective search's windows begin at depth 4 and widen step by
    // step: two pawns up its score stays inside them, three pawns up it
    // climbs out.
    const struct {
        bool selective;
        const char* fen;
        Bound first;
    } cases[] = {
        {false, TWO_PAWNS_UP, LOWER},  {false, TWO_PAWNS_DOWN, UPPER}, {false, THREE_PAWNS_UP, LOWER},
        {true, TWO_PAWNS_DOWN, UPPER}, {true, THREE_PAWNS_UP, LOWER},
    };
    for (const auto& c : cases) {
        const bool selective = c.selective;
        SCOPED_TRACE(std::string(search_name(selective)) + ": " + c.fen);
        const Board b = fen(c.fen);
        const Reported r = search_with(b, RepetitionTable{}, 8, settings_of(selective));
        ASSERT_FALSE(r.bounds.empty());
        const IterationReport& bound = r.bounds.front();
        EXPECT_EQ(bound.bound, c.first);
        for (const IterationReport& found : r.bounds) {
            if (!found.pv.empty()) {
                EXPECT_TRUE(find_generated_move(b, found.pv.at(0), true).has_value());
            }
            for (const IterationReport& line : r.lines) {
                if (line.depth != found.depth) continue;
                EXPECT_EQ(line.bound, EXACT_BOUND);
                if (found.bound == LOWER) {
                    EXPECT_GE(line.score, found.score);
                }
                if (found.bound == UPPER) {
                    EXPECT_LE(line.score, found.score);
                }
            }
        }
        const SearchResult unheard = unheard_search(b, 8, settings_of(selective));
        EXPECT_EQ(unheard.statistics.total_nodes, r.result.statistics.total_nodes);
        EXPECT_EQ(unheard.best, r.result.best);
    }
}

}  // namespace
