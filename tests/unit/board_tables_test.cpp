#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "board/attacks.hpp"
#include "board/board.hpp"

namespace {

constexpr int sq(const char* name) { return (name[0] - 'a') + 8 * (name[1] - '1'); }

Bitboard set_of(std::initializer_list<const char*> names) {
    Bitboard set = 0;
    for (const char* name : names) set |= square_bit(sq(name));
    return set;
}

}  // namespace

TEST(TablesTest, RotatedOrdersAreSquarePermutationsAndMasksInvertThem) {
    const int* orders[] = {Board::rot_45, Board::rot_90, Board::rot_135};
    const Bitboard* masks[] = {masks_45, masks_90, masks_135};
    for (int o = 0; o < 3; ++o) {
        Bitboard seen = 0;
        for (int bit = 0; bit < 64; ++bit) {
            seen |= square_bit(orders[o][bit]);
            EXPECT_EQ(masks[o][orders[o][bit]], Bitboard{1} << bit) << o << ' ' << bit;
        }
        EXPECT_EQ(seen, ~Bitboard{0});
    }
    EXPECT_EQ(Board::rot_90[0], sq("a8"));
    EXPECT_EQ(Board::rot_90[7], sq("a1"));
    EXPECT_EQ(Board::rot_45[0], sq("a1"));
    EXPECT_EQ(Board::rot_45[63], sq("h8"));
    EXPECT_EQ(Board::rot_135[0], sq("a8"));
    EXPECT_EQ(Board::rot_135[63], sq("h1"));
    for (int s = 0; s < 64; ++s) {
        EXPECT_EQ(Board::rot_45[diag_shift_45[s] + diag_pos_45[s]], s);
        EXPECT_EQ(Board::rot_135[diag_shift_135[s] + diag_pos_135[s]], s);
    }
    EXPECT_EQ(diag_len_45[sq("a8")], 8);
    EXPECT_EQ(diag_len_45[sq("h8")], 1);
    EXPECT_EQ(diag_len_135[sq("h8")], 8);
    EXPECT_EQ(diag_len_135[sq("a8")], 1);
    EXPECT_EQ(diag_shift_45[sq("h1")], 28);
}

TEST(TablesTest, LineAttackEdgeCases) {
    const int e4 = sq("e4"), a1 = sq("a1"), h1 = sq("h1");
    EXPECT_EQ(rank_attacks[e4][0], set_of({"a4", "b4", "c4", "d4", "f4", "g4", "h4"}));
    EXPECT_EQ(rank_attacks[e4][rank_index(set_of({"c4", "g4"}), e4)], set_of({"c4", "d4", "f4", "g4"}));
    // The square's own bit, and what stands on the line's ends, are ignored.
    EXPECT_EQ(rank_attacks[e4][rank_index(set_of({"e4", "a4", "h4"}), e4)], rank_attacks[e4][0]);
    // Bit i of the index is the line's square i + 1: on a1's file (a8 first)
    // bit 5 is a2, which alone decides whether a3 is reached.
    for (int index = 0; index < LINE_INDEXES; ++index) {
        const Bitboard attacked = file_attacks[a1][index];
        EXPECT_FALSE(attacked & square_bit(a1));
        EXPECT_TRUE(attacked & square_bit(sq("a2")));
        EXPECT_EQ(bool(attacked & square_bit(sq("a3"))), !(index & (1 << 5))) << index;
    }
    Board b = Board::empty();
    b.set_piece(PAWN, WHITE, sq("a2"));
    EXPECT_EQ(file_attacks[a1][file_index(b.occupied_90, a1)], set_of({"a2"}));
    EXPECT_EQ(diag_45_attacks[h1][0], set_of({"g2", "f3", "e4", "d5", "c6", "b7", "a8"}));
    b = Board::empty();
    b.set_piece(PAWN, BLACK, sq("g2"));
    EXPECT_EQ(diag_45_attacks[h1][diag_45_index(b.occupied_45, h1)], set_of({"g2"}));
    EXPECT_EQ(diag_135_attacks[a1][0], set_of({"b2", "c3", "d4", "e5", "f6", "g7", "h8"}));
    // Corners on the short diagonals: h8 has no 45-degree line; a8 none at
    // 135, and its index reads no further than the last bit.
    EXPECT_EQ(diag_45_attacks[sq("h8")][0], 0u);
    EXPECT_EQ(diag_135_attacks[sq("a8")][LINE_INDEXES - 1], 0u);
    for (int s = 0; s < 64; ++s) {
        EXPECT_LE(diag_inner_shift_45[s], 63) << s;
        EXPECT_LE(diag_inner_shift_135[s], 63) << s;
    }
    // Bits beyond a short diagonal belong to the next one and change nothing.
    EXPECT_EQ(diag_45_attacks[sq("b1")][0], set_of({"a2"}));
    EXPECT_EQ(diag_45_attacks[sq("b1")][LINE_INDEXES - 1], set_of({"a2"}));
    EXPECT_EQ(knight_attacks[sq("a1")], set_of({"b3", "c2"}));
    EXPECT_EQ(knight_attacks[sq("h8")], set_of({"g6", "f7"}));
    EXPECT_EQ(king_attacks[sq("h8")], set_of({"g8", "g7", "h7"}));
    EXPECT_EQ(pop_count(king_attacks[sq("e4")]), 8);
    EXPECT_EQ(pop_count(knight_attacks[sq("e4")]), 8);
}

// The table lookups through the board's rotated occupancies agree with a
// walk along the board for sliders on every square, on a crowded board.
TEST(TablesTest, SliderLookupsMatchAWalk) {
    Board b = Board::empty();
    const char* blockers[] = {"c3", "f6", "d5", "b7", "g2", "e1", "h4", "a5", "d2", "f8"};
    for (const char* s : blockers) b.set_piece(PAWN, WHITE, sq(s));
    const int directions[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {-1, -1}, {1, -1}, {-1, 1}};
    for (int s = 0; s < 64; ++s) {
        Bitboard walk[2] = {0, 0};
        for (int d = 0; d < 8; ++d) {
            int f = file_of(s) + directions[d][0], r = rank_of(s) + directions[d][1];
            while (f >= 0 && f < 8 && r >= 0 && r < 8) {
                walk[d / 4] |= square_bit(make_square(f, r));
                if (b.occupied & square_bit(make_square(f, r))) break;
                f += directions[d][0];
                r += directions[d][1];
            }
        }
        EXPECT_EQ(rank_file_lines(b, s), walk[0]) << s;
        EXPECT_EQ(diagonal_lines(b, s), walk[1]) << s;
    }
}

TEST(TablesTest, PawnMasksAndFlip) {
    EXPECT_EQ(adjacent_ahead[WHITE][sq("a2")], set_of({"b3", "b4", "b5", "b6", "b7", "b8"}));
    EXPECT_EQ(adjacent_ahead[WHITE][sq("d8")], 0u);
    EXPECT_EQ(adjacent_ahead[BLACK][sq("d1")], 0u);
    EXPECT_EQ(adjacent_files[sq("h5")], FILE_A << 6);
    EXPECT_EQ(ranks_ahead[BLACK][sq("c2")], RANK_1);
    EXPECT_EQ(flip[WHITE][sq("a1")], sq("a8"));
    EXPECT_EQ(flip[BLACK][sq("a1")], sq("a1"));
    EXPECT_EQ(ep_keys[0], 0u);
}

// The keys are the published MT19937 sequence, two outputs a key, low half
// first: seed 5489 begins 3499211612, 581869302 and seed 1 begins
// 1791095845, 4282876139. The last castling key is the 1671st and 1672nd
// outputs, so the whole draw order is pinned, not only its start.
TEST(TablesTest, HashKeysAreTheMersenneTwisterSequenceLowHalfFirst) {
    const struct {
        std::uint32_t seed;
        std::uint64_t to_move, first_piece, last_castle;
    } cases[] = {
        {5489, 0x22ae9ef6d091bb5cu, 0xd5c31f79e7e1faeeu, 0x64b4b01a3cc47a70u},
        {1, 0xff4780eb6ac1f425u, 0xeebc1448b8672f8cu, 0xc67d775ee015ce2du},
    };
    for (const auto& c : cases) {
        seed_random(c.seed);
        init_tables();
        EXPECT_EQ(to_move_key, c.to_move) << c.seed;
        EXPECT_EQ(piece_keys[0], c.first_piece) << c.seed;
        EXPECT_EQ(castle_keys[3], c.last_castle) << c.seed;
    }
    // The rest of the test program reads the keys of its fixed seed.
    seed_random(5489);
    init_tables();
}

TEST(BoardTest, PrimitivesAndSetters) {
    Board b = Board::empty();
    EXPECT_EQ(b.compute_hash(), b.hash);
    b.set_piece(PAWN, WHITE, sq("e2"));
    EXPECT_EQ(b.material[WHITE], 100);
    EXPECT_EQ(b.pawn_hash, piece_key(WHITE, PAWN, sq("e2")));
    EXPECT_EQ(b.compute_hash(), b.hash);
    const int pst_before = b.pst_sum[BLACK];
    b.set_piece(KING, BLACK, sq("e8"));
    EXPECT_EQ(b.material[BLACK], 0);
    EXPECT_EQ(b.pst_sum[BLACK] - pst_before, piece_square_value(KING, BLACK, sq("e8")));
    const Board before = b;
    b.clear_square(sq("d4"));  // empty: nothing changes
    EXPECT_EQ(b.hash, before.hash);
    EXPECT_EQ(b.occupied, before.occupied);
    b.set_to_move(BLACK);
    b.set_to_move(BLACK);
    EXPECT_EQ(b.hash, before.hash ^ to_move_key);
    b.set_ep_square(sq("e3"));
    b.set_ep_square(0);
    EXPECT_EQ(b.hash, before.hash ^ to_move_key);
    b.set_castle_right(WHITE_KINGSIDE, false);
    const std::uint64_t without = b.hash;
    b.set_castle_right(WHITE_KINGSIDE, false);
    b.set_castle_right(7, true);  // no such right
    EXPECT_EQ(b.hash, without);
    EXPECT_EQ(b.compute_hash(), b.hash);
}

// Each shape fills the fields the engine reads; the rest say "none".
TEST(MoveTest, NamedShapesFillTheirFields) {
    const struct {
        const char* name;
        Move m;
        unsigned from, to;
        Color color;
        Kind kind, capture, promote;
        unsigned en_passant;
    } cases[] = {
        {"quiet", Move::normal(6, 21, WHITE, KNIGHT, NULL_KIND), 6, 21, WHITE, KNIGHT, NULL_KIND, NULL_KIND, 0},
        {"capture", Move::normal(21, 42, BLACK, BISHOP, ROOK), 21, 42, BLACK, BISHOP, ROOK, NULL_KIND, 0},
        {"promotion", Move::promotion(52, 60, WHITE, KNIGHT, NULL_KIND), 52, 60, WHITE, PAWN, NULL_KIND, KNIGHT, 0},
        {"capturing promotion", Move::promotion(9, 0, BLACK, QUEEN, ROOK), 9, 0, BLACK, PAWN, ROOK, QUEEN, 0},
        {"en passant", Move::en_passant_capture(36, 43, WHITE), 36, 43, WHITE, PAWN, PAWN, NULL_KIND, 1},
        {"castle", Move::castle(BLACK, false), 60, 58, BLACK, KING, NULL_KIND, NULL_KIND, 0},
        {"no move", NULL_MOVE, 0, 0, NULL_COLOR, NULL_KIND, NULL_KIND, NULL_KIND, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.m.from, c.from);
        EXPECT_EQ(c.m.to, c.to);
        EXPECT_EQ(c.m.color, c.color);
        EXPECT_EQ(c.m.kind, c.kind);
        EXPECT_EQ(c.m.capture, c.capture);
        EXPECT_EQ(c.m.promote, c.promote);
        EXPECT_EQ(c.m.en_passant, c.en_passant);
    }
    // The packed word, least significant bit first: from, to, colour, kind,
    // capture, promotion; -1 is the all-ones pattern of its field.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(Move::promotion(9, 0, BLACK, QUEEN, ROOK)),
              9u | 0u << 6 | 1u << 12 | 0u << 14 | 1u << 18 | 4u << 22);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(NULL_MOVE), 3u << 12 | 15u << 14 | 15u << 18 | 15u << 22);
}

TEST(MoveTest, EqualityAndCastlingPredicates) {
    const Move push = Move::normal(12, 28, WHITE, PAWN, NULL_KIND);
    EXPECT_EQ(push, Move::en_passant_capture(12, 28, BLACK));
    EXPECT_EQ(push, Move::normal(12, 28, BLACK, KNIGHT, ROOK));
    EXPECT_NE(Move::promotion(52, 60, WHITE, QUEEN, NULL_KIND), Move::promotion(52, 60, WHITE, KNIGHT, NULL_KIND));
    EXPECT_EQ(NULL_MOVE, Move::normal(0, 0, WHITE, KING, PAWN));
    EXPECT_EQ(NULL_MOVE.capture, NULL_KIND);
    EXPECT_EQ(int(NULL_MOVE.promote), -1);
    EXPECT_TRUE(is_kingside_castle(Move::castle(WHITE, true)));
    EXPECT_FALSE(is_queenside_castle(Move::castle(WHITE, true)));
    EXPECT_TRUE(is_kingside_castle(Move::normal(4, 6, WHITE, KING, NULL_KIND)));
    EXPECT_FALSE(is_kingside_castle(Move::normal(4, 6, BLACK, KING, NULL_KIND)));
    EXPECT_FALSE(is_kingside_castle(Move::normal(4, 6, WHITE, ROOK, NULL_KIND)));
    EXPECT_FALSE(is_kingside_castle(NULL_MOVE));
    EXPECT_TRUE(is_queenside_castle(Move::normal(60, 58, BLACK, KING, NULL_KIND)));
    EXPECT_EQ(to_char(NULL_KIND), '?');
    EXPECT_EQ(to_char(KNIGHT), 'N');
    EXPECT_EQ(bit_scan(0), -1);
    EXPECT_EQ(bit_scan(Bitboard{1} << 63), 63);
}

// Every way of counting squares agrees: the instruction (when this processor
// has it) and both portable counts.
TEST(MoveTest, PopulationCounts) {
    const Bitboard sets[] = {0,
                             1,
                             Bitboard{1} << 63,
                             ~Bitboard{0},
                             0x5555555555555555ULL,
                             0x8000000080000001ULL,
                             0xffffffff00000000ULL,
                             0x0123456789abcdefULL};
    for (Bitboard set : sets) {
        const int expected = std::popcount(set);
        EXPECT_EQ(pop_count(set), expected) << set;
        EXPECT_EQ(pop_count_few(set), expected) << set;
        EXPECT_EQ(portable_pop_count(set), expected) << set;
        EXPECT_EQ(portable_pop_count_few(set), expected) << set;
        if (CPU_HAS_POPCNT) {
            EXPECT_EQ(hardware_pop_count(set), expected) << set;
        }
    }
}

// The mobility counts are built with the other tables, before any
// evaluation, and hold the size of each attack-table entry.
TEST(TablesTest, AttackCountsMatchTheAttackTables) {
    for (int sq = 0; sq < 64; ++sq) {
        EXPECT_EQ(attack_counts.knight[sq], std::popcount(knight_attacks[sq])) << sq;
        for (int index = 0; index < LINE_INDEXES; ++index) {
            EXPECT_EQ(attack_counts.rank[sq][index], std::popcount(rank_attacks[sq][index])) << sq << ' ' << index;
            EXPECT_EQ(attack_counts.file[sq][index], std::popcount(file_attacks[sq][index])) << sq << ' ' << index;
            EXPECT_EQ(attack_counts.diag_45[sq][index], std::popcount(diag_45_attacks[sq][index]))
                << sq << ' ' << index;
            EXPECT_EQ(attack_counts.diag_135[sq][index], std::popcount(diag_135_attacks[sq][index]))
                << sq << ' ' << index;
        }
    }
}

// A list never grows past its array, however many moves are pushed.
TEST(MoveTest, MoveListStopsAtItsCapacity) {
    MoveList list;
    for (int i = 0; i < 300; ++i) list.push(Move::normal(i & 63, (i + 1) & 63, WHITE, QUEEN, NULL_KIND));
    EXPECT_EQ(list.count, MoveList::CAPACITY - 1);
    EXPECT_TRUE(list.full());
    EXPECT_EQ(list.at(list.count - 1), Move::normal(254 & 63, 255 & 63, WHITE, QUEEN, NULL_KIND));
}
