// The strength limit: the choice rule on its own, then whole limited
// searches, which must play legal moves at every level and seed, never pass
// over a mate in one or a free queen, never leave a piece en prise, and
// repeat their moves under one seed.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "board/apply.hpp"
#include "board/attacks.hpp"
#include "movegen/genmoves.hpp"
#include "notation/fen.hpp"
#include "notation/notation.hpp"
#include "search/engine.hpp"
#include "search/search_limits.hpp"
#include "search/strength.hpp"

namespace {

Move move_number(int n) { return Move::normal(n + 8, n + 16, WHITE, PAWN, NULL_KIND); }

TEST(StrengthChoice, PlaysTheBestWhereNoChoiceIsLeft) {
    const struct {
        const char* what;
        std::vector<Score> scores;  // of move_number(0), move_number(1), ...
        int spread;
        int best;
    } cases[] = {
        {"no spread", {10, 30, 20}, 0, 1},
        {"the others below the spread", {-200, 40, -100}, 100, 1},
        {"a mate among good moves", {Score(MATE - 3), Score(MATE - 5), 500}, 100, 0},
        {"mated whatever is played", {Score(-MATE + 6), Score(-MATE + 4)}, 100, 0},
        {"one move", {-50}, 100, 0},
    };
    for (const auto& c : cases) {
        std::vector<ScoredMove> scored;
        for (std::size_t i = 0; i < c.scores.size(); ++i) scored.push_back({move_number(int(i)), c.scores[i]});
        for (std::uint64_t key = 0; key < 50; ++key)
            EXPECT_EQ(choose_move(scored, c.spread, key), move_number(c.best)) << c.what;
    }
}

// Every move within the spread is played for some key, the nearer the best
// the more often, and none below it ever is.
TEST(StrengthChoice, SpreadsOverTheMovesNearTheBest) {
    const std::vector<ScoredMove> scored = {
        {move_number(0), 0}, {move_number(1), -60}, {move_number(2), 30}, {move_number(3), -71}, {move_number(4), 25}};
    std::map<int, int> played;
    for (std::uint64_t key = 0; key < 4000; ++key) ++played[int(choose_move(scored, 100, key).from) - 8];
    EXPECT_EQ(played.count(3), 0u) << "a move 101 below the best";
    EXPECT_GT(played[2], played[4]);
    EXPECT_GT(played[4], played[0]);
    EXPECT_GT(played[0], played[1]);
    EXPECT_GT(played[1], 0);
}

// Within each search the plans search more and choose less as the Elo
// rises; the search changes once, from the default to the selective one,
// and never back. Every plan, the top included, has a node limit: full
// strength is the limit off.
TEST(StrengthPlan, WeakerElosSearchLessAndSpreadMore) {
    StrengthPlan last = plan_for_elo(STRENGTH_ELO_MIN);
    EXPECT_GE(last.depth, 1);
    EXPECT_GT(last.nodes, 0u);
    for (int elo = STRENGTH_ELO_MIN + 10; elo <= STRENGTH_ELO_MAX; elo += 10) {
        const StrengthPlan plan = plan_for_elo(elo);
        EXPECT_GE(plan.selective, last.selective) << elo;
        if (plan.selective == last.selective) {
            EXPECT_GE(plan.depth, last.depth) << elo;
            EXPECT_GE(plan.nodes, last.nodes) << elo;
        }
        EXPECT_GT(plan.nodes, 0u) << elo;
        EXPECT_LE(plan.spread, last.spread) << elo;
        EXPECT_LE(plan.lines, last.lines) << elo;
        // The default search's plans are weakened by the choice too; the
        // selective search's by its nodes, the choice fading out to the top.
        if (!plan.selective) {
            EXPECT_GE(plan.lines, 2) << elo << ": a choice needs lines to choose from";
            EXPECT_GT(plan.spread, 0) << elo;
        }
        // Below a minor piece: a limited search never gives one away.
        EXPECT_LT(plan.spread, value_of(KNIGHT)) << elo;
        last = plan;
    }
    EXPECT_EQ(plan_for_elo(STRENGTH_ELO_MIN - 500), plan_for_elo(STRENGTH_ELO_MIN));
    EXPECT_EQ(plan_for_elo(STRENGTH_ELO_MAX + 500), plan_for_elo(STRENGTH_ELO_MAX));
}

// The plans the calibration measured, and the levels between them: the
// default search up to 1800, the selective one cut by its nodes above, the
// nodes geometric between two anchors.
TEST(StrengthPlan, AnchorsAndTheLevelsBetween) {
    const struct {
        int elo;
        StrengthPlan plan;
    } cases[] = {
        {STRENGTH_ELO_MIN, {1, 400, 8, 150, false}},
        {1425, {3, 4000, 7, 95, false}},
        {1500, {4, 40000, 5, 40, false}},
        {1800, {7, 300000, 3, 25, false}},
        {1900, {MAX_SEARCH_DEPTH, 84853, 2, 13, true}},
        {STRENGTH_ELO_MAX, {MAX_SEARCH_DEPTH, 180000, 1, 0, true}},
    };
    for (const auto& c : cases) {
        const StrengthPlan plan = plan_for_elo(c.elo);
        EXPECT_EQ(plan.selective, c.plan.selective) << c.elo;
        EXPECT_EQ(plan.depth, c.plan.depth) << c.elo;
        EXPECT_EQ(plan.nodes, c.plan.nodes) << c.elo;
        EXPECT_EQ(plan.lines, c.plan.lines) << c.elo;
        EXPECT_EQ(plan.spread, c.plan.spread) << c.elo;
    }
    // The selective search starts just above 1800, with fewer nodes than
    // the default search's there: it makes far more of each.
    const StrengthPlan above = plan_for_elo(1801);
    EXPECT_TRUE(above.selective);
    EXPECT_LT(above.nodes, plan_for_elo(1800).nodes);
}

TEST(StrengthPlan, SkillLevelsClimbTheEloScale) {
    EXPECT_EQ(elo_for_skill(SKILL_LEVEL_MAX), 0) << "full strength";
    EXPECT_EQ(elo_for_skill(0), STRENGTH_ELO_MIN);
    for (int skill = 1; skill < SKILL_LEVEL_MAX; ++skill) {
        EXPECT_GT(elo_for_skill(skill), elo_for_skill(skill - 1)) << skill;
        EXPECT_LT(elo_for_skill(skill), STRENGTH_ELO_MAX) << skill;
    }
}

// The levels the searches below play at: the lowest, the two the bench
// calibrates, and some between, on either search.
constexpr int LEVELS[] = {STRENGTH_ELO_MIN, 1500, 1650, 1800, 1900, STRENGTH_ELO_MAX};
constexpr std::uint64_t SEEDS[] = {1, 2, 77, 2147483647};

// A search at elo under seed, on a clock of 300 ms, or with none, when only
// the plan's depth and nodes are to end it.
SearchResult limited_search(Engine& engine, const Board& b, int elo, std::uint64_t seed, bool clock = true,
                            bool selective_setting = false) {
    SearchSettings settings;
    settings.strength = StrengthLimit{elo, seed};
    settings.selective = selective_setting;
    engine.set_settings(settings);
    SearchLimits limits;
    limits.time_ms = 300;
    limits.infinite = !clock;
    return search_and_wait(engine, b, limits);
}

bool legal(const Board& b, Move m) {
    MoveList list;
    generate_moves(b, list);
    for (Move candidate : list) {
        Board after = b;
        if (candidate == m && apply(after, m)) return true;
    }
    return false;
}

TEST(StrengthSearch, PlaysLegalMovesAtEveryLevelAndSeed) {
    const char* positions[] = {
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
        "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",  // en passant
        "4k3/8/8/8/8/8/3q4/4K3 w - - 0 1",                                // in check
        "4k3/4r3/8/8/8/8/4B3/4K3 w - - 0 1",                              // a pinned bishop
        "8/P6k/8/8/8/8/6pK/8 b - - 0 1",                                  // promotions
        "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1",                           // castling
    };
    Engine engine;
    for (const char* fen : positions) {
        const Board b = board_from_fen_text(fen, false);
        for (int elo : LEVELS)
            for (std::uint64_t seed : SEEDS) {
                const SearchResult result = limited_search(engine, b, elo, seed);
                EXPECT_TRUE(legal(b, result.best)) << fen << " at " << elo << " seed " << seed;
                if (result.ponder == NULL_MOVE) continue;
                Board after = b;
                apply(after, result.best);
                EXPECT_TRUE(legal(after, result.ponder)) << fen << " at " << elo << " seed " << seed;
            }
    }
}

// A limited search runs its plan's search whatever the Selective Search
// setting says; only the selective search reduces late moves.
TEST(StrengthSearch, RunsThePlansSearchWhateverTheSetting) {
    const Board b = board_from_fen_text("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", false);
    Engine engine;
    const struct {
        int elo;
        bool selective;
    } cases[] = {{STRENGTH_ELO_MIN, false}, {1500, false}, {1800, false}, {1801, true}, {1900, true},
                 {STRENGTH_ELO_MAX, true}};
    for (const auto& c : cases)
        for (bool setting : {false, true}) {
            const SearchResult result = limited_search(engine, b, c.elo, 1, false, setting);
            EXPECT_EQ(result.statistics.lmr_count > 0, c.selective)
                << c.elo << " with Selective Search " << (setting ? "on" : "off");
            EXPECT_TRUE(legal(b, result.best)) << c.elo;
        }
}

// What "absurd" excludes at every level: a mate in one is played, a queen
// left en prise is taken.
TEST(StrengthSearch, NeverMissesAMateInOneOrAFreeQueen) {
    const struct {
        const char* fen;
        bool mates;  // otherwise the move takes the queen
    } cases[] = {
        {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", true},     {"r5k1/8/8/8/8/8/5PPP/6K1 b - - 0 1", true},
        {"6k1/5ppp/8/8/8/8/2n5/R1Q3K1 w - - 0 1", true},  // the mate before a free knight
        {"4k3/8/8/3q4/4P3/8/8/4K3 w - - 0 1", false},    {"4k3/8/8/8/7q/8/8/4K2R w - - 0 1", false},
        {"r3k3/8/8/8/8/2N5/8/Q3K3 b q - 0 1", false},
    };
    Engine engine;
    for (const auto& c : cases) {
        const Board b = board_from_fen_text(c.fen, false);
        for (int elo : LEVELS)
            for (std::uint64_t seed : SEEDS) {
                const Move m = limited_search(engine, b, elo, seed).best;
                const std::string what = std::string(c.fen) + " at " + std::to_string(elo) + " seed " +
                                         std::to_string(seed) + ": " + to_san(b, m);
                if (c.mates) {
                    Board after = b;
                    ASSERT_TRUE(apply(after, m)) << what;
                    EXPECT_TRUE(in_check(after, after.side_to_move()) && count_legal_moves(after) == 0) << what;
                } else {
                    EXPECT_EQ(m.capture, QUEEN) << what;
                }
            }
    }
}

// A piece en prise is saved at every level: the move played keeps the
// material a full-strength search of the position keeps, give or take less
// than a minor piece.
TEST(StrengthSearch, NeverLeavesAPieceEnPrise) {
    const char* positions[] = {
        "4k3/8/8/8/3p4/4N3/8/4K3 w - - 0 1",  // the knight is attacked by a pawn
        "4k3/8/8/8/8/1n6/8/R3K3 w Q - 0 1",   // the rook by a knight
        "4k3/8/3n4/4P3/8/8/8/4K3 b - - 0 1",  // Black's knight by a pawn
        "rnbqkb1r/pppp1ppp/5n2/4p3/2B1P3/8/PPPP1PPP/RNBQK1NR w KQkq - 2 3",
    };
    Engine full;
    Engine engine;
    for (const char* fen : positions) {
        const Board b = board_from_fen_text(fen, false);
        const Score best = search_to_depth(full, b, 5).score;
        for (int elo : LEVELS)
            for (std::uint64_t seed : SEEDS) {
                const Move m = limited_search(engine, b, elo, seed).best;
                Board after = b;
                ASSERT_TRUE(apply(after, m)) << fen;
                const int kept = -search_to_depth(full, after, 4).score;
                EXPECT_GT(kept, best - value_of(KNIGHT))
                    << fen << " at " << elo << " seed " << seed << ": " << to_san(b, m);
            }
    }
}

// The lines found for the choice are the search's own: with MultiPV 1 each
// depth reports its best line alone, as a full-strength search does, and
// the move played is one of the lines found.
TEST(StrengthSearch, ShowsOnlyTheLinesAskedFor) {
    for (int multipv : {1, 2}) {
        Engine engine;
        SearchSettings settings;
        settings.strength = StrengthLimit{1500, 3};
        settings.multipv = multipv;
        engine.set_settings(settings);
        std::vector<IterationReport> reports;
        SearchResult result;
        SearchListener listener;
        listener.iteration_done = [&reports](const IterationReport& r) { reports.push_back(r); };
        listener.bound_found = [&reports](const IterationReport& r) { reports.push_back(r); };
        listener.search_done = [&result](const SearchResult& r) { result = r; };
        const Board b = board_from_fen_text("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3", false);
        engine.set_position(b, RepetitionTable{});
        SearchLimits limits;
        limits.infinite = true;
        engine.go(limits, std::move(listener));
        engine.wait();
        ASSERT_FALSE(reports.empty());
        for (const IterationReport& r : reports) {
            EXPECT_LE(r.line, multipv) << "depth " << r.depth;
            EXPECT_EQ(r.lines, multipv) << "depth " << r.depth;
        }
        EXPECT_TRUE(legal(b, result.best));
    }
}

// One seed plays one game again move for move, in a fresh engine as in the
// same one after a reset; the choice does depend on the seed.
TEST(StrengthSearch, RepeatsItsMovesUnderOneSeed) {
    const auto game = [](Engine& engine, int elo, std::uint64_t seed) {
        Board b = start_position();
        std::string moves;
        for (int ply = 0; ply < 16 && count_legal_moves(b) > 0; ++ply) {
            const Move m = limited_search(engine, b, elo, seed, false).best;
            moves += to_san(b, m) + ' ';
            apply(b, m);
        }
        return moves;
    };
    for (int elo : {STRENGTH_ELO_MIN, 1500, STRENGTH_ELO_MAX}) {
        Engine first, second;
        const std::string played = game(first, elo, 5);
        EXPECT_EQ(game(second, elo, 5), played) << elo;
        first.reset();
        EXPECT_EQ(game(first, elo, 5), played) << elo;
        bool differs = false;
        for (std::uint64_t seed = 6; seed < 10 && !differs; ++seed) {
            Engine other;
            differs = game(other, elo, seed) != played;
        }
        EXPECT_TRUE(differs) << elo << ": four other seeds play " << played;
    }
}

}  // namespace
