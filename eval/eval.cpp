#include "eval/eval.hpp"

#include "board/attacks.hpp"

namespace {

constexpr Bitboard file_mask(int file) { return FILE_A << file; }

// Counting by walking the set is cheaper for the few pieces of one kind.
inline int count_few(Bitboard x) {
    int n = 0;
    for (; x; x &= x - 1) ++n;
    return n;
}

// King tables in the piece-square orientation: entry 0 is the owner's a8,
// one rank a line.
// clang-format off
constexpr std::int8_t KING_TABLE[2][64] = {
    // Middle game: stay home, castled into a corner.
    {-40, -40, -40, -40, -40, -40, -40, -40,
     -40, -40, -40, -40, -40, -40, -40, -40,
     -40, -40, -40, -40, -40, -40, -40, -40,
     -40, -40, -40, -40, -40, -40, -40, -40,
     -40, -40, -40, -40, -40, -40, -40, -40,
     -40, -40, -40, -40, -40, -40, -40, -40,
     -20, -20, -20, -20, -20, -20, -20, -20,
       0,  20,  40, -20,   0, -20,  40,  20},
    // Endgame: come to the centre.
    {  0,  10,  20,  30,  30,  20,  10,   0,
      10,  20,  30,  40,  40,  30,  20,  10,
      20,  30,  40,  50,  50,  40,  30,  20,
      30,  40,  50,  60,  60,  50,  40,  30,
      30,  40,  50,  60,  60,  50,  40,  30,
      20,  30,  40,  50,  50,  40,  30,  20,
      10,  20,  30,  40,  40,  30,  20,  10,
       0,  10,  20,  30,  30,  20,  10,   0},
};
// clang-format on

constexpr int ISOLATED_PENALTY[8] = {5, 5, 5, 5, 5, 5, 5, 5};
constexpr int BACKWARD_PENALTY[8] = {4, 4, 4, 4, 4, 4, 4, 4};
constexpr int DOUBLED_PENALTY[8] = {5, 5, 5, 5, 5, 5, 5, 5};
constexpr int PASSED_BONUS[2][8] = {{0, 10, 10, 25, 75, 125, 175, 0}, {0, 175, 125, 75, 25, 10, 10, 0}};

// A bishop that took a wing pawn and is walled in by the pawn next to it:
// bishop square and enemy pawn square, per colour, and the penalty.
struct TrappedBishop {
    int bishop, pawn, penalty;
};
constexpr TrappedBishop TRAPPED_BISHOPS[2][4] = {
    {{48, 41, 150}, {55, 46, 150}, {40, 33, 75}, {47, 38, 75}},  // a7/b6, h7/g6, a6/b5, h6/g5
    {{8, 17, 150}, {15, 22, 150}, {16, 25, 75}, {23, 30, 75}},   // a2/b3, h2/g3, a3/b4, h3/g4
};

constexpr int ROOK_MOBILITY = 4, KNIGHT_MOBILITY = 6, BISHOP_MOBILITY = 8, QUEEN_MOBILITY = 4;

}  // namespace

Eval::Eval(const Board& b, EvalState& eval_state) : board(b), state(&eval_state) {
    for (int c = WHITE; c <= BLACK; ++c) {
        for (Bitboard pawns = b.by_color[c] & b.by_kind[PAWN]; pawns;) {
            ++file_pawns[c][file_of(pop_lowest(pawns))];
            ++piece_count[c][PAWN];
        }
        for (int k = ROOK; k <= QUEEN; ++k) piece_count[c][k] = count_few(b.by_color[c] & b.by_kind[k]);
        major_count[c] = piece_count[c][ROOK] + piece_count[c][QUEEN];
        minor_count[c] = piece_count[c][KNIGHT] + piece_count[c][BISHOP];
    }
    endgame = is_endgame();
}

// The endgame begins when neither side has more than three pieces besides
// pawns and king.
int Eval::is_endgame() const {
    return major_count[WHITE] + minor_count[WHITE] > 3 || major_count[BLACK] + minor_count[BLACK] > 3 ? 0 : 1;
}

bool Eval::is_dead_draw() const {
    const Bitboard heavy_or_pawn = board.by_kind[PAWN] | board.by_kind[ROOK] | board.by_kind[QUEEN];
    return !heavy_or_pawn && minor_count[WHITE] <= 1 && minor_count[BLACK] <= 1;
}

int Eval::score() {
    if (is_dead_draw()) return 0;
    const int total = white_terms() + state->noise.draw() % 5 - 2;
    return board.to_move == WHITE ? total : -total;
}

int Eval::white_terms() {
    int total = (board.material[WHITE] - board.material[BLACK]) + (board.pst_sum[WHITE] - board.pst_sum[BLACK]);
    total += board.to_move == WHITE ? 10 : -10;
    total += mobility(WHITE) - mobility(BLACK);
    total += pawn_score(WHITE) - pawn_score(BLACK);
    total += rook_terms(WHITE) - rook_terms(BLACK);
    total += bishop_terms(WHITE) - bishop_terms(BLACK);
    total += queen_terms(WHITE) - queen_terms(BLACK);
    total += king_terms(WHITE) - king_terms(BLACK);
    return total;
}

int Eval::mobility(Color c) const {
    const Bitboard own = board.by_color[c];
    int squares = 0;
    for (Bitboard set = own & board.by_kind[ROOK]; set;)
        squares += ROOK_MOBILITY * pop_count(rank_file_lines(board, pop_lowest(set)));
    for (Bitboard set = own & board.by_kind[KNIGHT]; set;)
        squares += KNIGHT_MOBILITY * pop_count(knight_attacks[pop_lowest(set)]);
    for (Bitboard set = own & board.by_kind[BISHOP]; set;)
        squares += BISHOP_MOBILITY * pop_count(diagonal_lines(board, pop_lowest(set)));
    for (Bitboard set = own & board.by_kind[QUEEN]; set;) {
        const int s = pop_lowest(set);
        squares += QUEEN_MOBILITY * pop_count(rank_file_lines(board, s) | diagonal_lines(board, s));
    }
    return squares;
}

int Eval::pawn_score(Color c) {
    PawnTable& table = state->pawns;
    int score = 0;
    if (table.probe(c, board.pawn_hash, score)) return score;
    score = pawn_structure(c);
    table.store(c, board.pawn_hash, score);
    return score;
}

// Isolated, backward, doubled and passed pawns of colour c. A backward pawn
// stands on its second or third rank, on a file without enemy pawns, and
// cannot advance: its stop square is not guarded by its own pawns but lies in
// the span an enemy pawn will attack.
int Eval::pawn_structure(Color c) const {
    const Color enemy = other(c);
    const Bitboard own = board.by_color[c] & board.by_kind[PAWN];
    const Bitboard theirs = board.by_color[enemy] & board.by_kind[PAWN];

    Bitboard candidates = own;
    for (int f = 0; f < 8; ++f)
        if (file_pawns[enemy][f] > 0) candidates &= ~file_mask(f);
    candidates &= c == WHITE ? (RANK_1 << 8 | RANK_1 << 16) : (RANK_1 << 48 | RANK_1 << 40);
    Bitboard stops = c == WHITE ? candidates << 8 : candidates >> 8;
    stops &= ~pawn_attack_set(own, c);
    Bitboard enemy_span = 0;
    for (Bitboard set = theirs; set;) enemy_span |= adjacent_ahead[enemy][pop_lowest(set)];
    stops &= enemy_span;
    const Bitboard backward = c == WHITE ? stops >> 8 : stops << 8;

    int score = 0;
    for (Bitboard set = own; set;) {
        const int s = pop_lowest(set);
        const int f = file_of(s);
        if (!(own & adjacent_files[s])) score -= ISOLATED_PENALTY[f];
        if (backward & square_bit(s)) score -= BACKWARD_PENALTY[f];
        if (file_pawns[c][f] > 1) score -= DOUBLED_PENALTY[f];
        if (!(theirs & ranks_ahead[c][s] & (file_mask(f) | adjacent_files[s]))) score += PASSED_BONUS[c][rank_of(s)];
    }
    return score;
}

// Rooks like files without their own pawns, and the seventh rank.
int Eval::rook_terms(Color c) const {
    const int seventh = c == WHITE ? 6 : 1;
    int score = 0;
    for (Bitboard set = board.pieces(c, ROOK); set;) {
        const int s = pop_lowest(set);
        const int pawns = file_pawns[c][file_of(s)];
        score += pawns == 0 ? 40 : pawns == 1 ? 20 : 0;
        if (rank_of(s) == seventh) score += 50;
    }
    return score;
}

int Eval::bishop_terms(Color c) const {
    const Bitboard bishops = board.pieces(c, BISHOP);
    const Bitboard enemy_pawns = board.pieces(other(c), PAWN);
    int score = 0;
    for (const TrappedBishop& t : TRAPPED_BISHOPS[c])
        if ((bishops & square_bit(t.bishop)) && (enemy_pawns & square_bit(t.pawn))) score -= t.penalty;
    if (piece_count[c][BISHOP] >= 2) score += 50;
    return score;
}

int Eval::queen_terms(Color c) const {
    int score = 0;
    for (Bitboard set = board.pieces(c, QUEEN); set;) {
        const int pawns = file_pawns[c][file_of(pop_lowest(set))];
        score += pawns == 0 ? 20 : pawns == 1 ? 10 : 0;
    }
    return score;
}

// Castled kings are safe; a king that may still castle is nearly so. The
// king table decides the rest: shelter in the middle game, the centre in the
// endgame.
int Eval::king_terms(Color c) const {
    const Bitboard king = board.pieces(c, KING);
    if (!king) return 0;
    const std::uint8_t flags = board.castle_flags;
    int score = 0;
    if (flags & (c == WHITE ? WHITE_CASTLED_KINGSIDE : BLACK_CASTLED_KINGSIDE))
        score += 65;
    else if (flags & (c == WHITE ? WHITE_CASTLED_QUEENSIDE : BLACK_CASTLED_QUEENSIDE))
        score += 25;
    else if (flags & (c == WHITE ? (WHITE_KINGSIDE_RIGHT | WHITE_QUEENSIDE_RIGHT)
                                 : (BLACK_KINGSIDE_RIGHT | BLACK_QUEENSIDE_RIGHT)))
        score += 10;
    return score + KING_TABLE[endgame][flip[c][bit_scan(king)]];
}
