#pragma once

#include <cstdint>

#include "eval/pawn_table.hpp"

// The evaluation's noise: a linear congruential generator, state 1 when it is
// made. Only a search under a strength limit reseeds it, so that its seed
// repeats its moves. Each draw gives 0 .. 0x7FFF.
class EvalNoise {
  public:
    void reseed(std::uint32_t state) { state_ = state; }

    int draw() {
        state_ = state_ * 214013u + 2531011u;
        return int((state_ >> 16) & 0x7FFF);
    }

    std::uint32_t state() const { return state_; }

  private:
    std::uint32_t state_ = 1;
};

// What evaluations carry from one position to the next: the pawn cache and
// the noise. Each searcher owns one, so searches never share either. Its
// counters and noise change at every evaluation, so it has a cache line of
// its own: the threads of a parallel search never write to one line.
struct alignas(64) EvalState {
    PawnTable pawns;
    EvalNoise noise;
};
