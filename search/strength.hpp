#pragma once

#include <cstdint>
#include <span>

#include "board/board.hpp"
#include "board/move.hpp"
#include "search/score.hpp"

// A weaker engine for people to play: a shallow search within few nodes,
// then a seeded choice among the root moves that score near the best. The
// engine never plays a move its own limited search sees losing more than the
// spread: it takes a mate it sees, and with a spread below a minor piece's
// value it never leaves a piece en prise nor misses a piece (still less a
// queen) left en prise.

// The Elo scale the limit is measured on: Stockfish's own UCI_Elo, against
// which the bench calibrates it (bench/strength_calibration.py).
inline constexpr int STRENGTH_ELO_MIN = 1350;
inline constexpr int STRENGTH_ELO_MAX = 2000;

// The Skill Level that means full strength; below it each level maps to an
// Elo on the same scale.
inline constexpr int SKILL_LEVEL_MAX = 20;

// How a strength is played: the iterations, the nodes of the search (0 for
// no limit), the best root moves each iteration finds with their scores
// (the search's MultiPV lines, at least), how many centipawns below the
// best a line may score and still be chosen, and which search runs: the
// selective one or the default. The plan's search holds whatever the
// Selective Search setting says, so that an Elo plays the same either way.
struct StrengthPlan {
    int depth = 0;
    std::uint64_t nodes = 0;
    int lines = 1;
    int spread = 0;
    bool selective = false;

    bool operator==(const StrengthPlan&) const = default;
};

// The plan of an Elo in STRENGTH_ELO_MIN .. STRENGTH_ELO_MAX (others are
// clamped into it). Every plan has a node limit: the full strength is the
// limit off, not its top.
StrengthPlan plan_for_elo(int elo);

// Skill Level 0 .. SKILL_LEVEL_MAX - 1 as an Elo, linear from
// STRENGTH_ELO_MIN up the scale; SKILL_LEVEL_MAX (full strength) gives 0.
int elo_for_skill(int skill);

// What the faces set: the Elo to play at (0: full strength) and the seed of
// the choice.
struct StrengthLimit {
    int elo = 0;
    std::uint64_t seed = 0;

    bool limited() const { return elo != 0; }
    bool operator==(const StrengthLimit&) const = default;
};

// A root move and what the limited search scored it.
struct ScoredMove {
    Move move = NULL_MOVE;
    Score score = 0;
};

// The move to play among the scored root moves (at least one): one of those
// within spread of the best score, the nearer ones the likelier, drawn from
// key (choice_key's), so that a seed and a position
// always give the same move. A mate is never passed over: when the best
// score mates, the fastest mate is played.
Move choose_move(std::span<const ScoredMove> scored, int spread, std::uint64_t key);

// The key of a choice: the seed mixed with the position. The position's
// own hash will not do: its keys are drawn from the clock at start-up, and
// a seed must repeat its moves in every run of the program.
std::uint64_t choice_key(std::uint64_t seed, const Board& b);
