#include "search/strength.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "search/search_limits.hpp"

namespace {

// The plans the calibration settled on at a few Elos; between two of them
// the depth, the lines and the spread go linearly and the nodes
// geometrically. Two anchors at one Elo change the search there: the Elo
// itself takes the first, those above it interpolate from the second. The
// default search's strength ends near 1900 (it scores a third against
// Stockfish at 2000), so the top of the scale is the selective search cut
// by its nodes, from a count as strong as the default search at 1800.
struct Anchor {
    int elo;
    StrengthPlan plan;
};
constexpr Anchor ANCHORS[] = {
    {1350, {1, 400, 8, 150, false}},
    {1500, {4, 40000, 5, 40, false}},
    {1800, {7, 300000, 3, 25, false}},
    {1800, {MAX_SEARCH_DEPTH, 40000, 3, 25, true}},
    {2000, {MAX_SEARCH_DEPTH, 180000, 1, 0, true}},
};

// A search changes only where two anchors share an Elo, and the Elos never
// go down: no plan interpolates between the two searches.
constexpr bool anchors_in_order() {
    for (std::size_t i = 1; i < std::size(ANCHORS); ++i) {
        if (ANCHORS[i].elo < ANCHORS[i - 1].elo) return false;
        if (ANCHORS[i].plan.selective != ANCHORS[i - 1].plan.selective && ANCHORS[i].elo != ANCHORS[i - 1].elo)
            return false;
    }
    return ANCHORS[0].elo == STRENGTH_ELO_MIN && std::end(ANCHORS)[-1].elo == STRENGTH_ELO_MAX;
}
static_assert(anchors_in_order());

// splitmix64's finaliser: every bit of the input reaches every bit of the
// output, so neighbouring seeds and hashes give unrelated draws.
std::uint64_t mix(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

}  // namespace

StrengthPlan plan_for_elo(int elo) {
    if (elo >= STRENGTH_ELO_MAX) return std::end(ANCHORS)[-1].plan;
    if (elo <= STRENGTH_ELO_MIN) return ANCHORS[0].plan;
    const Anchor* upper = std::begin(ANCHORS) + 1;
    while (upper + 1 != std::end(ANCHORS) && upper->elo < elo) ++upper;
    const Anchor& lower = *(upper - 1);
    const double t = double(elo - lower.elo) / double(upper->elo - lower.elo);
    StrengthPlan plan;
    plan.selective = upper->plan.selective;
    plan.depth = int(std::lround(lower.plan.depth + t * (upper->plan.depth - lower.plan.depth)));
    plan.nodes = std::uint64_t(
        std::llround(double(lower.plan.nodes) * std::pow(double(upper->plan.nodes) / double(lower.plan.nodes), t)));
    plan.lines = int(std::lround(lower.plan.lines + t * (upper->plan.lines - lower.plan.lines)));
    plan.spread = int(std::lround(lower.plan.spread + t * (upper->plan.spread - lower.plan.spread)));
    return plan;
}

int elo_for_skill(int skill) {
    if (skill >= SKILL_LEVEL_MAX) return 0;
    skill = std::max(skill, 0);
    return STRENGTH_ELO_MIN + skill * (STRENGTH_ELO_MAX - STRENGTH_ELO_MIN) / SKILL_LEVEL_MAX;
}

// The pieces, the side to move, the castling rights and the en passant
// square, each mixed in turn.
std::uint64_t choice_key(std::uint64_t seed, const Board& b) {
    std::uint64_t key = mix(seed);
    for (Bitboard pieces : b.by_color) key = mix(key ^ pieces);
    for (Bitboard pieces : b.by_kind) key = mix(key ^ pieces);
    return mix(key ^ (std::uint64_t(std::uint8_t(b.to_move)) | std::uint64_t(b.ep_square) << 8 |
                      std::uint64_t(b.castle_flags) << 16));
}

// A move's weight is how far inside the spread it scores, plus one: the best
// move is spread + 1 times as likely as one at the spread's edge.
Move choose_move(std::span<const ScoredMove> scored, int spread, std::uint64_t key) {
    if (scored.empty()) return NULL_MOVE;
    const ScoredMove* best = &scored[0];
    for (const ScoredMove& m : scored)
        if (m.score > best->score) best = &m;
    if (std::abs(int(best->score)) > MATE_BOUND || spread <= 0) return best->move;
    const int floor = best->score - spread;
    std::uint64_t total = 0;
    for (const ScoredMove& m : scored)
        if (m.score >= floor) total += std::uint64_t(m.score - floor + 1);
    std::uint64_t draw = mix(key) % total;
    for (const ScoredMove& m : scored) {
        if (m.score < floor) continue;
        const std::uint64_t weight = std::uint64_t(m.score - floor + 1);
        if (draw < weight) return m.move;
        draw -= weight;
    }
    return best->move;
}
