/*
 * Zeroes the histories that order moves.
 */
#include "search/move_picker.hpp"

#include <cstring>

void MoveHistory::clear() {
    std::memset(counts, 0, sizeof counts);
    std::memset(mates, 0, sizeof mates);
    // A count left above a zero maximum would divide by zero.
    counts_max = mates_max = 0;
}
