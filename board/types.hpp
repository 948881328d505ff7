#pragma once

#include <cstdint>
#include <iosfwd>

// The small value types every part of the engine speaks in. Their numeric
// values are relied on: the kind order fixes the layout of the per-kind
// bitboards and tables, and a1 = 0 .. h8 = 63 fixes every square table.

using Bitboard = std::uint64_t;

enum Color { NULL_COLOR = -1, WHITE = 0, BLACK = 1 };

// Rook comes before knight and bishop; this order is the board's by_kind order.
enum Kind { NULL_KIND = -1, PAWN = 0, ROOK = 1, KNIGHT = 2, BISHOP = 3, QUEEN = 4, KING = 5 };

inline constexpr int KIND_COUNT = 6;

inline constexpr Color other(Color c) { return c == WHITE ? BLACK : WHITE; }

// Material values; the king counts 0, as does the absence of a piece.
inline constexpr int kind_value[KIND_COUNT] = {100, 500, 300, 325, 975, 0};
inline constexpr int value_of(Kind k) { return k == NULL_KIND ? 0 : kind_value[k]; }

// Each colour's seventh rank, as a rank index: a pawn there is one step
// from promoting.
inline constexpr int SEVENTH_RANK[2] = {6, 1};

// The upper-case letter of a kind; NULL_KIND gives '?'.
char to_char(Kind k);

// Writes the kind's printed name ("PAWN" .. "NULL_KIND").
std::ostream& operator<<(std::ostream& out, Kind k);

// Squares: file + 8 * rank.
inline constexpr int file_of(int square) { return square & 7; }
inline constexpr int rank_of(int square) { return square >> 3; }
inline constexpr int make_square(int file, int rank) { return file + 8 * rank; }

inline constexpr Bitboard NOT_FILE_A = 0xfefefefefefefefeULL;
inline constexpr Bitboard NOT_FILE_H = 0x7f7f7f7f7f7f7f7fULL;
inline constexpr Bitboard FILE_A = 0x0101010101010101ULL;
inline constexpr Bitboard RANK_1 = 0xffULL;

inline constexpr Bitboard square_bit(int square) { return Bitboard{1} << square; }

// The lowest and the highest square of a non-empty set. On 32-bit x86 the
// compiler's 64-bit bit counts are library calls; two 32-bit counts inline.
inline int lowest_square(Bitboard x) {
#if defined(__i386__)
    const auto low = std::uint32_t(x);
    return low ? __builtin_ctz(low) : 32 + __builtin_ctz(std::uint32_t(x >> 32));
#else
    return __builtin_ctzll(x);
#endif
}

inline int highest_square(Bitboard x) {
#if defined(__i386__)
    const auto high = std::uint32_t(x >> 32);
    return high ? 63 - __builtin_clz(high) : 31 - __builtin_clz(std::uint32_t(x));
#else
    return 63 - __builtin_clzll(x);
#endif
}

// Index of the lowest set bit, -1 for the empty set.
inline int bit_scan(Bitboard x) { return x ? lowest_square(x) : -1; }

// The population-count instruction came with x86-64's later processors; the
// default programs run on the first ones as well, so they look for it once,
// at start-up. Until then (static initialisation) the portable count is used.
inline bool cpu_has_popcnt() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    return __builtin_cpu_supports("popcnt");
#else
    return false;
#endif
}
inline const bool CPU_HAS_POPCNT = cpu_has_popcnt();

inline int hardware_pop_count(Bitboard x) {
#if defined(__x86_64__)
    Bitboard n;
    asm("popcntq %1, %0" : "=r"(n) : "rm"(x) : "cc");
    return int(n);
#elif defined(__i386__)
    std::uint32_t low, high;
    asm("popcntl %1, %0" : "=r"(low) : "rm"(std::uint32_t(x)) : "cc");
    asm("popcntl %1, %0" : "=r"(high) : "rm"(std::uint32_t(x >> 32)) : "cc");
    return int(low + high);
#else
    return __builtin_popcountll(x);
#endif
}

// Without the instruction the builtin becomes a library call; the
// bit-parallel count is faster than that.
inline int portable_pop_count(Bitboard x) {
    x -= (x >> 1) & 0x5555555555555555ULL;
    x = (x & 0x3333333333333333ULL) + ((x >> 2) & 0x3333333333333333ULL);
    x = (x + (x >> 4)) & 0x0f0f0f0f0f0f0f0fULL;
    return int((x * 0x0101010101010101ULL) >> 56);
}

// For the few squares of a set of pieces walking the set beats the
// bit-parallel count.
inline int portable_pop_count_few(Bitboard x) {
    int n = 0;
    for (; x; x &= x - 1) ++n;
    return n;
}

inline int pop_count(Bitboard x) {
#ifdef __POPCNT__
    return __builtin_popcountll(x);
#else
    return CPU_HAS_POPCNT ? hardware_pop_count(x) : portable_pop_count(x);
#endif
}

inline int pop_count_few(Bitboard x) {
#ifdef __POPCNT__
    return __builtin_popcountll(x);
#else
    return CPU_HAS_POPCNT ? hardware_pop_count(x) : portable_pop_count_few(x);
#endif
}

// Removes and returns the lowest square of a non-empty set: sets are always
// walked from a1 upward, which fixes the order of generated moves.
inline int pop_lowest(Bitboard& x) {
    const int square = lowest_square(x);
    x &= x - 1;
    return square;
}
