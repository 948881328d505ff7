#pragma once

#include "board/board.hpp"

// Plays m on b in place and tells whether it was legal: whether the mover's
// king is safe afterwards. There is no undo; callers that need the old
// position apply to a copy. After false, b must not be used.
bool apply(Board& b, Move m);
