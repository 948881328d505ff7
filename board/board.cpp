/*
 * Names piece kinds for output and computes the position's hash key, directly for the empty board
 * and square by square for any other. Both hash routines read the random keys, so init_tables must
 * run first.
 */
#include "board/board.hpp"

#include <cassert>
#include <ostream>

char to_char(Kind k) {
    switch (k) {
        case PAWN:
            return 'P';
        case ROOK:
            return 'R';
        case KNIGHT:
            return 'N';
        case BISHOP:
            return 'B';
        case QUEEN:
            return 'Q';
        case KING:
            return 'K';
        case NULL_KIND:
            return '?';
    }
    assert(false && "to_char of a kind out of range");
    return '?';
}

std::ostream& operator<<(std::ostream& out, Kind k) {
    switch (k) {
        case PAWN:
            return out << "PAWN";
        case ROOK:
            return out << "ROOK";
        case KNIGHT:
            return out << "KNIGHT";
        case BISHOP:
            return out << "BISHOP";
        case QUEEN:
            return out << "QUEEN";
        case KING:
            return out << "KING";
        case NULL_KIND:
            return out << "NULL_KIND";
    }
    assert(false && "printing a kind out of range");
    return out;
}

Board Board::empty() {
    Board b;
    // Equals compute_hash for the default fields: White to move and flags 0xCC, which is all four
    // rights (0x04, 0x08, 0x40, 0x80).
    b.hash = to_move_key ^ castle_keys[0] ^ castle_keys[1] ^ castle_keys[2] ^ castle_keys[3];
    return b;
}

// Must combine the same keys that the Board setters toggle one by one, or the two hashes drift
// apart.
std::uint64_t Board::compute_hash() const {
    std::uint64_t key = to_move == WHITE ? to_move_key : 0;
    for (int i = 0; i < 4; ++i)
        if (has_castle_right(i)) key ^= castle_keys[i];
    // Needs no test for a missing en-passant square: that is square 0, whose key is 0.
    key ^= ep_keys[ep_square];
    for (int s = 0; s < 64; ++s) {
        const Kind k = kind_on(s);
        const Color c = color_on(s);
        if (k != NULL_KIND && c != NULL_COLOR) key ^= piece_key(c, k, s);
    }
    return key;
}
