#pragma once

#include <cassert>
#include <cstdint>
#include <type_traits>

#include "board/castling.hpp"
#include "board/types.hpp"

// A move packed into one 32-bit word. Kind and colour fields are signed, so
// NULL_KIND and NULL_COLOR read back as -1. Castling is no field of its own:
// it is a king move of two files with nothing captured.
//
// Moves are built by shape, each shape naming what it needs: a piece's move
// onto a square (captured is what stands there, NULL_KIND when it is empty),
// a promotion, an en-passant capture, a castling.
struct Move {
    unsigned from : 6;
    unsigned to : 6;
    Color color : 2;
    Kind kind : 4;
    Kind capture : 4;
    Kind promote : 4;
    unsigned en_passant : 6;

    Move() = default;

    static constexpr Move normal(int from_square, int to_square, Color c, Kind piece, Kind captured) {
        return Move(from_square, to_square, c, piece, captured, NULL_KIND, false);
    }
    static constexpr Move promotion(int from_square, int to_square, Color c, Kind promoted, Kind captured) {
        return Move(from_square, to_square, c, PAWN, captured, promoted, false);
    }
    static constexpr Move en_passant_capture(int from_square, int to_square, Color c) {
        return Move(from_square, to_square, c, PAWN, PAWN, NULL_KIND, true);
    }
    static constexpr Move castle(Color c, bool kingside) {
        const CastlingRight& right = castling_right(c, kingside);
        return Move(right.king_from, right.king_to, c, KING, NULL_KIND, NULL_KIND, false);
    }
    // The absence of a move: NULL_MOVE.
    static constexpr Move none() { return Move(0, 0, NULL_COLOR, NULL_KIND, NULL_KIND, NULL_KIND, false); }

    bool is_capture() const { return capture != NULL_KIND; }

  private:
    // A square, 0 to 63, fills its six bits.
    static constexpr unsigned SQUARE_MASK = 63;

    constexpr Move(int from_square, int to_square, Color c, Kind k, Kind captured, Kind promoted, bool is_en_passant)
        : from(unsigned(from_square) & SQUARE_MASK),
          to(unsigned(to_square) & SQUARE_MASK),
          color(c),
          kind(k),
          capture(captured),
          promote(promoted),
          en_passant(is_en_passant ? 1u : 0u) {}
};

static_assert(sizeof(Move) == 4);
static_assert(std::is_trivially_copyable_v<Move>);

inline constexpr Move NULL_MOVE = Move::none();

// Two moves are the same move when they go from the same square to the same
// square with the same promotion; the other fields describe, not identify.
inline bool operator==(Move a, Move b) { return a.from == b.from && a.to == b.to && a.promote == b.promote; }
inline bool operator!=(Move a, Move b) { return !(a == b); }

inline bool is_castle(Move m, bool kingside) {
    if (m.kind != KING || m.color == NULL_COLOR) return false;
    const CastlingRight& right = castling_right(m.color, kingside);
    return m.from == unsigned(right.king_from) && m.to == unsigned(right.king_to);
}

inline bool is_kingside_castle(Move m) { return is_castle(m, true); }
inline bool is_queenside_castle(Move m) { return is_castle(m, false); }

// A fixed-capacity list on the stack. The count is eight bits, so the list
// holds at most 255 moves; push refuses anything beyond that rather than
// writing past the array (only artificial positions come near it).
struct MoveList {
    static constexpr int CAPACITY = 256;

    Move moves[CAPACITY];
    std::uint8_t count = 0;

    void clear() { count = 0; }
    bool empty() const { return count == 0; }
    bool full() const { return count == CAPACITY - 1; }

    void push(Move m) {
        if (count < CAPACITY - 1) moves[count++] = m;
    }

    Move at(std::uint8_t i) const {
        assert(i < count);
        return moves[i];
    }

    const Move* begin() const { return moves; }
    const Move* end() const { return moves + count; }
};

static_assert(std::is_trivially_copyable_v<MoveList>);
