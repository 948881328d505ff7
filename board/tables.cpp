#include "board/tables.hpp"

#include <algorithm>
#include <random>

#include "board/board.hpp"

Bitboard masks_0[64];
Bitboard masks_45[64];
Bitboard masks_90[64];
Bitboard masks_135[64];

std::uint8_t diag_shift_45[64];
std::uint8_t diag_pos_45[64];
std::uint8_t diag_len_45[64];
std::uint8_t diag_shift_135[64];
std::uint8_t diag_pos_135[64];
std::uint8_t diag_len_135[64];

std::uint8_t diag_inner_shift_45[64];
std::uint8_t diag_inner_shift_135[64];

Bitboard rank_attacks[64][LINE_INDEXES];
Bitboard file_attacks[64][LINE_INDEXES];
Bitboard diag_45_attacks[64][LINE_INDEXES];
Bitboard diag_135_attacks[64][LINE_INDEXES];

Bitboard knight_attacks[64];
Bitboard king_attacks[64];

AttackCounts attack_counts;

Bitboard adjacent_ahead[2][64];
Bitboard ranks_ahead[2][64];
Bitboard adjacent_files[64];

std::uint64_t to_move_key;
std::uint64_t piece_keys[2 * 6 * 64];
std::uint64_t ep_keys[64];
std::uint64_t castle_keys[4];

int Board::rot_45[64];
int Board::rot_90[64];
int Board::rot_135[64];

namespace {

// The hash keys' generator: the 32-bit Mersenne Twister, created with its
// default seed and re-seeded from the clock once at start-up.
std::mt19937 key_generator;

// A key is two consecutive 32-bit outputs, the first the low half.
std::uint64_t random_key() {
    const std::uint64_t low = key_generator();
    const std::uint64_t high = key_generator();
    return low | high << 32;
}

bool on_board(int file, int rank) { return file >= 0 && file < 8 && rank >= 0 && rank < 8; }

// Diagonals where file + rank is constant, in increasing order of that sum,
// each listed from its highest-rank square in steps of one rank down and one
// file right.
void build_rotation_45() {
    int bit = 0;
    for (int sum = 0; sum <= 14; ++sum) {
        int rank = sum < 7 ? sum : 7;
        for (int file = sum - rank; on_board(file, rank); ++file, --rank)
            Board::rot_45[bit++] = make_square(file, rank);
    }
}

// Files a to h in turn, each from rank 8 down to rank 1.
void build_rotation_90() {
    for (int file = 0; file < 8; ++file)
        for (int rank = 7; rank >= 0; --rank) Board::rot_90[8 * file + 7 - rank] = make_square(file, rank);
}

// Diagonals where file - rank is constant, from -7 to 7, each listed from its
// highest-rank square in steps of one rank down and one file left.
void build_rotation_135() {
    int bit = 0;
    for (int difference = -7; difference <= 7; ++difference) {
        int rank = difference < 0 ? 7 : 7 - difference;
        for (int file = rank + difference; on_board(file, rank); --file, --rank)
            Board::rot_135[bit++] = make_square(file, rank);
    }
}

void build_masks() {
    for (int s = 0; s < 64; ++s) masks_0[s] = Bitboard{1} << s;
    for (int bit = 0; bit < 64; ++bit) {
        masks_45[Board::rot_45[bit]] = Bitboard{1} << bit;
        masks_90[Board::rot_90[bit]] = Bitboard{1} << bit;
        masks_135[Board::rot_135[bit]] = Bitboard{1} << bit;
    }
}

// Start, position and length of every square's diagonal in a rotated order,
// read off the order itself: a diagonal ends where the next square's rank is
// not one below.
void build_diagonal_geometry(const int (&order)[64], int file_step, std::uint8_t (&shift)[64],
                             std::uint8_t (&position)[64], std::uint8_t (&length)[64]) {
    int start = 0;
    while (start < 64) {
        int end = start + 1;
        while (end < 64 && rank_of(order[end]) == rank_of(order[end - 1]) - 1 &&
               file_of(order[end]) == file_of(order[end - 1]) + file_step)
            ++end;
        for (int i = start; i < end; ++i) {
            shift[order[i]] = std::uint8_t(start);
            position[order[i]] = std::uint8_t(i - start);
            length[order[i]] = std::uint8_t(end - start);
        }
        start = end;
    }
}

Bitboard leaper_targets(int square, const int (&steps)[8][2]) {
    Bitboard targets = 0;
    for (const auto& step : steps) {
        const int file = file_of(square) + step[0], rank = rank_of(square) + step[1];
        if (on_board(file, rank)) targets |= square_bit(make_square(file, rank));
    }
    return targets;
}

void build_leaper_tables() {
    constexpr int knight_steps[8][2] = {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
    constexpr int king_steps[8][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
    for (int s = 0; s < 64; ++s) {
        knight_attacks[s] = leaper_targets(s, knight_steps);
        king_attacks[s] = leaper_targets(s, king_steps);
    }
}

// Fills one [64][64] table for a family of lines. line_of(square, squares)
// writes the squares of the square's line in occupancy-bit order and returns
// its length and the square's index on it. Each entry walks outward in both
// directions and stops after the first occupied square; the line's ends stop
// the walk anyway, so only the inner squares 1 to 6 are read from the index.
template <typename LineOf>
void build_line_attacks(Bitboard (&table)[64][LINE_INDEXES], LineOf line_of) {
    for (int s = 0; s < 64; ++s) {
        int squares[8];
        int index = 0;
        const int length = line_of(s, squares, index);
        for (int occupancy = 0; occupancy < LINE_INDEXES; ++occupancy) {
            auto occupied = [&](int i) { return i >= 1 && i <= 6 && (occupancy & (1 << (i - 1))); };
            Bitboard targets = 0;
            for (int i = index + 1; i < length; ++i) {
                targets |= square_bit(squares[i]);
                if (occupied(i)) break;
            }
            for (int i = index - 1; i >= 0; --i) {
                targets |= square_bit(squares[i]);
                if (occupied(i)) break;
            }
            table[s][occupancy] = targets;
        }
    }
}

void build_attack_tables() {
    build_line_attacks(rank_attacks, [](int s, int(&squares)[8], int& index) {
        for (int f = 0; f < 8; ++f) squares[f] = make_square(f, rank_of(s));
        index = file_of(s);
        return 8;
    });
    build_line_attacks(file_attacks, [](int s, int(&squares)[8], int& index) {
        for (int p = 0; p < 8; ++p) squares[p] = make_square(file_of(s), 7 - p);
        index = 7 - rank_of(s);
        return 8;
    });
    build_line_attacks(diag_45_attacks, [](int s, int(&squares)[8], int& index) {
        for (int p = 0; p < diag_len_45[s]; ++p) squares[p] = Board::rot_45[diag_shift_45[s] + p];
        index = diag_pos_45[s];
        return int(diag_len_45[s]);
    });
    build_line_attacks(diag_135_attacks, [](int s, int(&squares)[8], int& index) {
        for (int p = 0; p < diag_len_135[s]; ++p) squares[p] = Board::rot_135[diag_shift_135[s] + p];
        index = diag_pos_135[s];
        return int(diag_len_135[s]);
    });
}

void build_attack_counts() {
    for (int s = 0; s < 64; ++s) {
        for (int occupancy = 0; occupancy < LINE_INDEXES; ++occupancy) {
            attack_counts.rank[s][occupancy] = std::uint8_t(pop_count(rank_attacks[s][occupancy]));
            attack_counts.file[s][occupancy] = std::uint8_t(pop_count(file_attacks[s][occupancy]));
            attack_counts.diag_45[s][occupancy] = std::uint8_t(pop_count(diag_45_attacks[s][occupancy]));
            attack_counts.diag_135[s][occupancy] = std::uint8_t(pop_count(diag_135_attacks[s][occupancy]));
        }
        attack_counts.knight[s] = std::uint8_t(pop_count(knight_attacks[s]));
    }
}

void draw_hash_keys() {
    to_move_key = random_key();
    for (auto& key : piece_keys) key = random_key();
    ep_keys[0] = 0;  // no en-passant square contributes nothing
    for (int s = 1; s < 64; ++s) ep_keys[s] = random_key();
    for (auto& key : castle_keys) key = random_key();
}

void build_pawn_masks() {
    for (int s = 0; s < 64; ++s) {
        Bitboard neighbours = 0;
        for (int r = 0; r < 8; ++r) {
            if (file_of(s) > 0) neighbours |= masks_0[make_square(file_of(s) - 1, r)];
            if (file_of(s) < 7) neighbours |= masks_0[make_square(file_of(s) + 1, r)];
        }
        adjacent_files[s] = neighbours;
        Bitboard above = 0, below = 0;
        for (int t = 0; t < 64; ++t) {
            if (rank_of(t) > rank_of(s)) above |= masks_0[t];
            if (rank_of(t) < rank_of(s)) below |= masks_0[t];
        }
        ranks_ahead[WHITE][s] = above;
        ranks_ahead[BLACK][s] = below;
        adjacent_ahead[WHITE][s] = above & neighbours;
        adjacent_ahead[BLACK][s] = below & neighbours;
    }
}

}  // namespace

void seed_random(std::uint32_t seed) { key_generator.seed(seed); }

void init_tables() {
    build_rotation_45();
    build_rotation_90();
    build_rotation_135();
    build_masks();
    build_diagonal_geometry(Board::rot_45, +1, diag_shift_45, diag_pos_45, diag_len_45);
    build_diagonal_geometry(Board::rot_135, -1, diag_shift_135, diag_pos_135, diag_len_135);
    for (int s = 0; s < 64; ++s) {
        diag_inner_shift_45[s] = std::uint8_t(std::min(diag_shift_45[s] + 1, 63));
        diag_inner_shift_135[s] = std::uint8_t(std::min(diag_shift_135[s] + 1, 63));
    }
    build_leaper_tables();
    build_attack_tables();
    build_attack_counts();
    draw_hash_keys();
    build_pawn_masks();
}
