#include "eval/eval.hpp"

#include "board/attacks.hpp"

namespace {

constexpr Bitboard file_mask(int file) { return FILE_A << file; }

// Every square of the files that hold a square of the set: the set folded
// onto the first rank, then copied to all eight.
inline Bitboard files_of(Bitboard set) {
    set |= set >> 8;
    set |= set >> 16;
    set |= set >> 32;
    return (set & RANK_1) * FILE_A;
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
// bishop square and enemy pawn square, per colour, and the penalty, the
// larger the deeper the bishop stands.
struct TrappedBishop {
    int bishop, pawn, penalty;
};
constexpr int TRAPPED_DEEP_PENALTY = 150, TRAPPED_PENALTY = 75;
constexpr TrappedBishop TRAPPED_BISHOPS[2][4] = {
    // a7/b6, h7/g6, a6/b5, h6/g5
    {{48, 41, TRAPPED_DEEP_PENALTY},
     {55, 46, TRAPPED_DEEP_PENALTY},
     {40, 33, TRAPPED_PENALTY},
     {47, 38, TRAPPED_PENALTY}},
    // a2/b3, h2/g3, a3/b4, h3/g4
    {{8, 17, TRAPPED_DEEP_PENALTY},
     {15, 22, TRAPPED_DEEP_PENALTY},
     {16, 25, TRAPPED_PENALTY},
     {23, 30, TRAPPED_PENALTY}},
};

constexpr int ROOK_MOBILITY = 4, KNIGHT_MOBILITY = 6, BISHOP_MOBILITY = 8, QUEEN_MOBILITY = 4;

// The side to move is worth a little.
constexpr int TEMPO_BONUS = 10;

// The noise added to every score: one of NOISE_VALUES values centred on 0,
// from -2 to 2.
constexpr int NOISE_VALUES = 5;

// Rooks and queens on files without their own pawns, or with just one; rooks
// on the seventh rank; the bishop pair.
constexpr int ROOK_OPEN_FILE_BONUS = 40, ROOK_HALF_OPEN_FILE_BONUS = 20;
constexpr int ROOK_ON_SEVENTH_BONUS = 50;
constexpr int QUEEN_OPEN_FILE_BONUS = 20, QUEEN_HALF_OPEN_FILE_BONUS = 10;
constexpr int BISHOP_PAIR_BONUS = 50;

// King safety: castled king-side, castled queen-side, or not castled but
// still allowed to.
constexpr int CASTLED_KINGSIDE_BONUS = 65, CASTLED_QUEENSIDE_BONUS = 25, CASTLING_RIGHT_BONUS = 10;

}  // namespace

Eval::Eval(const Board& b, EvalState& eval_state) : board(b), state(&eval_state) {
    for (int c = WHITE; c <= BLACK; ++c) {
        piece_count[c][PAWN] = pop_count(b.by_color[c] & b.by_kind[PAWN]);
        for (int k = ROOK; k <= QUEEN; ++k) piece_count[c][k] = pop_count_few(b.by_color[c] & b.by_kind[k]);
        major_count[c] = piece_count[c][ROOK] + piece_count[c][QUEEN];
        minor_count[c] = piece_count[c][KNIGHT] + piece_count[c][BISHOP];
    }
    endgame = is_endgame();
}

// The file's bits shifted onto file a are one bit a byte, and multiplying by
// one bit a byte sums the bytes into the top one.
int Eval::pawns_on_file(Color c, int file) const {
    return int((((board.pieces(c, PAWN) >> file) & FILE_A) * FILE_A) >> 56);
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
    const int total = white_terms() + state->noise.draw() % NOISE_VALUES - NOISE_VALUES / 2;
    return board.to_move == WHITE ? total : -total;
}

int Eval::white_terms() {
    int total = (board.material[WHITE] - board.material[BLACK]) + (board.pst_sum[WHITE] - board.pst_sum[BLACK]);
    total += board.to_move == WHITE ? TEMPO_BONUS : -TEMPO_BONUS;
    total += mobility(WHITE) - mobility(BLACK);
    total += pawn_score(WHITE) - pawn_score(BLACK);
    total += rook_terms(WHITE) - rook_terms(BLACK);
    total += bishop_terms(WHITE) - bishop_terms(BLACK);
    total += queen_terms(WHITE) - queen_terms(BLACK);
    total += king_terms(WHITE) - king_terms(BLACK);
    return total;
}

int Eval::mobility(Color c) const {
    const AttackCounts& counts = attack_counts;
    const Bitboard own = board.by_color[c];
    auto straight = [&](int s) {
        return counts.rank[s][rank_index(board.occupied, s)] + counts.file[s][file_index(board.occupied_90, s)];
    };
    auto diagonal = [&](int s) {
        return counts.diag_45[s][diag_45_index(board.occupied_45, s)] +
               counts.diag_135[s][diag_135_index(board.occupied_135, s)];
    };
    int rook_squares = 0, knight_squares = 0, bishop_squares = 0, queen_squares = 0;
    for (Bitboard set = own & board.by_kind[ROOK]; set;) rook_squares += straight(pop_lowest(set));
    for (Bitboard set = own & board.by_kind[KNIGHT]; set;) knight_squares += counts.knight[pop_lowest(set)];
    for (Bitboard set = own & board.by_kind[BISHOP]; set;) bishop_squares += diagonal(pop_lowest(set));
    for (Bitboard set = own & board.by_kind[QUEEN]; set;) {
        const int s = pop_lowest(set);
        queen_squares += straight(s) + diagonal(s);
    }
    return ROOK_MOBILITY * rook_squares + KNIGHT_MOBILITY * knight_squares + BISHOP_MOBILITY * bishop_squares +
           QUEEN_MOBILITY * queen_squares;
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

    Bitboard candidates = own & ~files_of(theirs);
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
        if (pawns_on_file(c, f) > 1) score -= DOUBLED_PENALTY[f];
        if (!(theirs & ranks_ahead[c][s] & (file_mask(f) | adjacent_files[s]))) score += PASSED_BONUS[c][rank_of(s)];
    }
    return score;
}

// Rooks like files without their own pawns, and the seventh rank.
int Eval::rook_terms(Color c) const {
    int score = 0;
    for (Bitboard set = board.pieces(c, ROOK); set;) {
        const int s = pop_lowest(set);
        const int pawns = pawns_on_file(c, file_of(s));
        score += pawns == 0 ? ROOK_OPEN_FILE_BONUS : pawns == 1 ? ROOK_HALF_OPEN_FILE_BONUS : 0;
        if (rank_of(s) == SEVENTH_RANK[c]) score += ROOK_ON_SEVENTH_BONUS;
    }
    return score;
}

int Eval::bishop_terms(Color c) const {
    const Bitboard bishops = board.pieces(c, BISHOP);
    const Bitboard enemy_pawns = board.pieces(other(c), PAWN);
    int score = 0;
    for (const TrappedBishop& t : TRAPPED_BISHOPS[c])
        if ((bishops & square_bit(t.bishop)) && (enemy_pawns & square_bit(t.pawn))) score -= t.penalty;
    if (piece_count[c][BISHOP] >= 2) score += BISHOP_PAIR_BONUS;
    return score;
}

int Eval::queen_terms(Color c) const {
    int score = 0;
    for (Bitboard set = board.pieces(c, QUEEN); set;) {
        const int pawns = pawns_on_file(c, file_of(pop_lowest(set)));
        score += pawns == 0 ? QUEEN_OPEN_FILE_BONUS : pawns == 1 ? QUEEN_HALF_OPEN_FILE_BONUS : 0;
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
        score += CASTLED_KINGSIDE_BONUS;
    else if (flags & (c == WHITE ? WHITE_CASTLED_QUEENSIDE : BLACK_CASTLED_QUEENSIDE))
        score += CASTLED_QUEENSIDE_BONUS;
    else if (flags & (c == WHITE ? (WHITE_KINGSIDE_RIGHT | WHITE_QUEENSIDE_RIGHT)
                                 : (BLACK_KINGSIDE_RIGHT | BLACK_QUEENSIDE_RIGHT)))
        score += CASTLING_RIGHT_BONUS;
    return score + KING_TABLE[endgame][flip[c][bit_scan(king)]];
}
