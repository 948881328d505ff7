#pragma once

#include "board/move.hpp"

// The line a hint is read from, built up as a search reports its iterations.
// A table hit can cut a deeper line short after its first move; the answer
// that an earlier line of the same first move expected is then kept.
struct HintLine {
    MoveList line;           // the latest accepted iteration's PV
    Move reply = NULL_MOVE;  // the answer to line's first move, if known

    // Takes the next accepted iteration's PV.
    void add_iteration(const MoveList& pv);

    // The search's final PV, with the kept answer after its first move when
    // the PV stops there.
    MoveList completed(const MoveList& pv) const;
};
