#include "search/helper_threads.hpp"

#include <algorithm>

#include "search/driver.hpp"

namespace {

// Helper n skips the iterations of every other block of SKIP_SIZE depths,
// the blocks shifted by SKIP_PHASE: the first two helpers take the even and
// the odd depths, the next four blocks of two, and so on. Each helper thus
// runs ahead of the main worker on some depths and fills the table with the
// results it will need there. From the twenty-first helper the pattern
// repeats.
constexpr int SKIP_PATTERN_LENGTH = 20;
constexpr int SKIP_SIZE[SKIP_PATTERN_LENGTH] = {1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4, 4, 4};
constexpr int SKIP_PHASE[SKIP_PATTERN_LENGTH] = {0, 1, 0, 1, 2, 3, 0, 1, 2, 3, 4, 5, 0, 1, 2, 3, 4, 5, 6, 7};

}  // namespace

std::size_t helper_pawn_slots(std::size_t searcher_pawn_slots) {
    return std::max<std::size_t>(1, searcher_pawn_slots / HELPER_PAWN_TABLE_DIVISOR);
}

bool Searcher::skips_iteration(int number, int depth) {
    if (number == 0) return false;
    const int i = (number - 1) % SKIP_PATTERN_LENGTH;
    return (depth + SKIP_PHASE[i]) / SKIP_SIZE[i] % 2 != 0;
}
