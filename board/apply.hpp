#pragma once

#include "board/board.hpp"

// Plays m on b in place and tells whether it was legal: whether the mover's
// king is safe afterwards. There is no undo; callers that need the old
// position apply to a copy. After false, b must not be used.
bool apply(Board& b, Move m);

// Plays m as apply() does but leaves the test of the mover's king to the
// caller; false only for a move refused before it is played (taking the
// king, castling out of, through or into check, a move that does not fit the
// board). For a caller that knows the move cannot uncover its king.
bool play(Board& b, Move m);

// Whether m, played by the side to move, may leave its king attacked: a king
// move, en passant (two squares empty at once), any move while in check, or
// a move of a pinned piece. Other moves only block or capture, so they keep
// an unattacked king safe.
inline bool may_uncover_king(Move m, bool in_check, Bitboard pinned) {
    return in_check || m.kind == KING || m.en_passant || (pinned & masks_0[m.from]);
}
