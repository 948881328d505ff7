#include "eval/selective_eval.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "board/attacks.hpp"

namespace {

// A middle-game and an endgame value, blended by the material on the board.
struct Pair {
    int mg = 0, eg = 0;

    constexpr Pair& operator+=(Pair p) {
        mg += p.mg;
        eg += p.eg;
        return *this;
    }
    constexpr Pair& operator-=(Pair p) {
        mg -= p.mg;
        eg -= p.eg;
        return *this;
    }
    friend constexpr Pair operator+(Pair a, Pair b) { return a += b; }
    friend constexpr Pair operator-(Pair a, Pair b) { return a -= b; }
    friend constexpr Pair operator*(int n, Pair p) { return {n * p.mg, n * p.eg}; }
};

// Material by kind (pawn, rook, knight, bishop, queen, king).
constexpr Pair MATERIAL[KIND_COUNT] = {{85, 110}, {460, 530}, {330, 300}, {340, 320}, {950, 980}, {0, 0}};

// The phase counts minor pieces 1, rooks 2, queens 4: 24 with every piece
// on the board, the pure middle game; 0 is the pure endgame.
constexpr int PHASE_WEIGHT[KIND_COUNT] = {0, 2, 1, 1, 4, 0};
constexpr int FULL_PHASE = 24;

// The mover's share of the initiative.
constexpr Pair TEMPO = {18, 8};

// Scores stay well inside the search's mate and abort values.
constexpr int SCORE_LIMIT = 9000;

constexpr Bitboard FILE_H = FILE_A << 7;

constexpr int relative_rank(Color c, int square) { return c == WHITE ? rank_of(square) : 7 - rank_of(square); }

// 0 on the outer ring up to 3 on the four centre squares.
constexpr int centrality(int square) {
    const int f = file_of(square), r = rank_of(square);
    const int file_edge = f < 4 ? f : 7 - f, rank_edge = r < 4 ? r : 7 - r;
    return file_edge < rank_edge ? file_edge : rank_edge;
}

constexpr int distance(int a, int b) {
    const int df = file_of(a) > file_of(b) ? file_of(a) - file_of(b) : file_of(b) - file_of(a);
    const int dr = rank_of(a) > rank_of(b) ? rank_of(a) - rank_of(b) : rank_of(b) - rank_of(a);
    return df > dr ? df : dr;
}

// Piece-square values by kind and square from White's side (a1 = 0); Black
// reads the rank-mirrored square. Built once, at compile time, from a few
// rules: knights and bishops to the centre, rooks to the seventh, the king
// in a corner while queens are on and to the centre in the ending, pawns
// to the centre early and forward late.
struct SquareTables {
    Pair value[KIND_COUNT][64];
};

constexpr SquareTables make_square_tables() {
    SquareTables t{};
    constexpr int KING_FILE_MG[8] = {20, 30, 10, -5, -5, 10, 30, 20};
    constexpr int KING_RANK_MG[8] = {0, -15, -35, -50, -60, -70, -70, -70};
    constexpr int PAWN_CENTRE_MG[8] = {0, 0, 5, 10, 10, 5, 0, 0};
    for (int s = 0; s < 64; ++s) {
        const int c = centrality(s), f = file_of(s), r = rank_of(s);
        const int centre_file = f == 3 || f == 4 ? 2 : f == 2 || f == 5 ? 1 : 0;
        if (r >= 1 && r <= 6)
            t.value[PAWN][s] = {PAWN_CENTRE_MG[f] * (r == 2 ? 1 : r == 3 ? 2 : r >= 4 ? 1 : 0), 4 * (r - 1)};
        t.value[KNIGHT][s] = {8 * c - 20 + (r >= 3 && r <= 5 ? 5 : 0), 7 * c - 16};
        t.value[BISHOP][s] = {5 * c - 8, 4 * c - 6};
        t.value[ROOK][s] = {(r == 6 ? 10 : 0) + 3 * centre_file, r == 6 ? 5 : 0};
        t.value[QUEEN][s] = {2 * c - 4, 5 * c - 8};
        t.value[KING][s] = {KING_FILE_MG[f] + KING_RANK_MG[r], 12 * c - 18};
    }
    return t;
}
constexpr SquareTables SQUARE_TABLES = make_square_tables();

constexpr Pair square_value(Kind k, Color c, int square) {
    return SQUARE_TABLES.value[k][c == WHITE ? square : square ^ 56];
}

// Mobility by the count of safe squares a piece reaches: squares without
// own pawns or king and not guarded by enemy pawns.
constexpr Pair KNIGHT_MOBILITY[9] = {{-40, -50}, {-25, -30}, {-10, -15}, {-2, -5}, {5, 5},
                                     {12, 12},   {18, 18},   {23, 22},   {27, 25}};
constexpr Pair BISHOP_MOBILITY[14] = {{-35, -45}, {-20, -25}, {-8, -10}, {0, 0},   {8, 10},  {15, 17}, {20, 23},
                                      {25, 28},   {28, 32},   {31, 35},  {34, 38}, {36, 40}, {38, 42}, {40, 44}};
constexpr Pair ROOK_MOBILITY[15] = {{-30, -50}, {-18, -25}, {-8, -5}, {-3, 5},  {0, 12},  {3, 20},  {6, 28}, {9, 34},
                                    {12, 40},   {14, 45},   {16, 49}, {18, 52}, {20, 55}, {21, 57}, {22, 58}};
constexpr Pair queen_mobility(int squares) { return {2 * std::min(squares, 20) - 14, 3 * std::min(squares, 22) - 24}; }

// Pawn structure.
constexpr Pair ISOLATED = {-10, -15};
constexpr Pair DOUBLED = {-10, -20};
constexpr Pair BACKWARD = {-8, -10};
constexpr Pair CONNECTED_BY_RANK[8] = {{0, 0}, {3, 0}, {6, 3}, {10, 6}, {18, 14}, {30, 28}, {50, 50}, {0, 0}};

// Passed pawns by their own rank, and the endgame weight of their path and
// the kings' distances, which grows with the rank.
constexpr Pair PASSED_BY_RANK[8] = {{0, 0}, {5, 10}, {8, 14}, {14, 24}, {30, 48}, {55, 90}, {90, 150}, {0, 0}};
constexpr int PASSED_WEIGHT[8] = {0, 0, 0, 2, 5, 9, 14, 0};
constexpr int UNSTOPPABLE_PAWN = 500;

// Pieces.
constexpr Pair BISHOP_PAIR = {30, 50};
constexpr Pair ROOK_OPEN_FILE = {25, 10}, ROOK_HALF_OPEN_FILE = {12, 6};
constexpr Pair ROOK_ON_SEVENTH = {20, 30};
constexpr Pair KNIGHT_OUTPOST = {22, 12}, BISHOP_OUTPOST = {10, 5};

// Threats: pieces attacked by pawns, rooks and queens attacked by minor
// pieces, queens by rooks, and pieces attacked and not defended at all.
constexpr Pair THREAT_BY_PAWN = {55, 45};
constexpr Pair THREAT_BY_MINOR = {35, 30};
constexpr Pair THREAT_BY_ROOK = {30, 20};
constexpr Pair HANGING = {30, 20};

// King safety, a middle-game term: the weight of each kind attacking the
// squares around the king, and the shelter of the pawns on the king's file
// and its neighbours.
constexpr int KING_ATTACK_WEIGHT[KIND_COUNT] = {0, 3, 2, 2, 5, 0};
constexpr int KING_DANGER_LIMIT = 600;
// By the ranks between pawn and king: 0 beside it, 1 just in front.
constexpr int SHIELD_PENALTY_BY_DISTANCE[5] = {15, 0, 10, 20, 25};
constexpr int NO_SHIELD_PAWN = 30;
constexpr int OPEN_FILE_NEAR_KING = 15;

// Endgame scaling, in 64ths of the score.
constexpr int FULL_SCALE = 64;

inline Bitboard forward(Color c, Bitboard set) { return c == WHITE ? set << 8 : set >> 8; }

// Every square in front of each square of the set, seen from colour c.
inline Bitboard front_fill(Color c, Bitboard set) {
    if (c == WHITE) {
        set |= set << 8;
        set |= set << 16;
        set |= set << 32;
    } else {
        set |= set >> 8;
        set |= set >> 16;
        set |= set >> 32;
    }
    return set;
}

inline Bitboard beside(Bitboard set) { return ((set & NOT_FILE_A) >> 1) | ((set & NOT_FILE_H) << 1); }

inline Bitboard file_bits(int file) { return FILE_A << file; }

constexpr Bitboard LIGHT_SQUARES = 0x55aa55aa55aa55aaULL;

// The pawns of both colours, White's view less Black's: material, squares,
// isolated, doubled, backward and connected pawns. It reads only the pawns,
// so the pawn key caches it. Passed pawns depend on the pieces and are scored apart.
Pair pawn_structure(const Board& b) {
    Pair total;
    for (int ci = WHITE; ci <= BLACK; ++ci) {
        const Color c = Color(ci), enemy = other(c);
        const Bitboard own = b.pieces(c, PAWN), theirs = b.pieces(enemy, PAWN);
        const Bitboard their_attacks = pawn_attack_set(theirs, enemy);
        Pair side;
        for (Bitboard set = own; set;) {
            const int s = pop_lowest(set);
            const Bitboard bit = square_bit(s);
            const int r = relative_rank(c, s);
            side += MATERIAL[PAWN] + square_value(PAWN, c, s);
            const Bitboard neighbours = adjacent_files[s] & own;
            const Bitboard ahead = front_fill(c, forward(c, bit));
            if (!neighbours) side += ISOLATED;
            if (ahead & own) side += DOUBLED;
            const Bitboard supporters = pawn_attack_set(bit, enemy) & own;
            const Bitboard phalanx = beside(bit) & own;
            if (supporters | phalanx) {
                side += CONNECTED_BY_RANK[r];
                if (phalanx) side += CONNECTED_BY_RANK[r];
            } else if (neighbours) {
                // Backward: no pawn beside or behind on the neighbouring
                // files can come up to guard it, and an enemy pawn holds
                // its stop square.
                const Bitboard level_or_behind = ~front_fill(c, forward(c, bit)) & adjacent_files[s];
                if (!(neighbours & level_or_behind) && (forward(c, bit) & their_attacks)) side += BACKWARD;
            }
        }
        total += c == WHITE ? side : Pair{} - side;
    }
    return total;
}

// The selective terms use their own keys in the pawn cache: the default
// evaluation's scores under the plain pawn key stay as it left them. The
// middle-game half goes in White's slot, the endgame half in Black's.
constexpr std::uint64_t SELECTIVE_PAWN_SALT = 0x9e3779b97f4a7c15ULL;

Pair cached_pawn_structure(const Board& b, PawnTable& table) {
    const std::uint64_t key = b.pawn_hash ^ SELECTIVE_PAWN_SALT;
    Pair p;
    if (table.probe(WHITE, key, p.mg) && table.probe(BLACK, key, p.eg)) return p;
    p = pawn_structure(b);
    table.store(WHITE, key, p.mg);
    table.store(BLACK, key, p.eg);
    return p;
}

// Everything one colour's pieces attack, by kind, filled in by the piece
// terms and read by the threats.
struct AttackMap {
    Bitboard by_kind[KIND_COUNT] = {};
    Bitboard all = 0;
};

struct Evaluation {
    const Board& b;
    int king[2];
    Bitboard pawn_attacks[2];
    AttackMap att[2];
    Bitboard king_zone[2];
    int zone_attackers[2] = {0, 0};  // counted by the attacking colour
    int zone_weight[2] = {0, 0};
    int zone_hits[2] = {0, 0};
    int non_pawn[2] = {0, 0};  // minor pieces 1, rooks 2, queens 4

    explicit Evaluation(const Board& board) : b(board) {
        for (int ci = WHITE; ci <= BLACK; ++ci) {
            const Color c = Color(ci);
            king[c] = king_square(b, c);
            pawn_attacks[c] = pawn_attack_set(b.pieces(c, PAWN), c);
            att[c].by_kind[PAWN] = pawn_attacks[c];
            att[c].by_kind[KING] = king_attacks[king[c]];
            att[c].all = pawn_attacks[c] | king_attacks[king[c]];
            const Bitboard around = king_attacks[king[c]] | square_bit(king[c]);
            king_zone[c] = around | forward(c, around);
            for (int k = ROOK; k <= QUEEN; ++k) non_pawn[c] += PHASE_WEIGHT[k] * pop_count_few(b.pieces(c, Kind(k)));
        }
    }

    // Material, squares, mobility, outposts, open files, the seventh rank
    // and the bishop pair of colour c's pieces, and their attacks on the
    // enemy king's zone.
    Pair pieces(Color c) {
        const Color enemy = other(c);
        const Bitboard own_pawns = b.pieces(c, PAWN), their_pawns = b.pieces(enemy, PAWN);
        const Bitboard area = ~(own_pawns | b.pieces(c, KING) | pawn_attacks[enemy]);
        // Squares enemy pawns can never attack: in front of them on the
        // neighbouring files, seen from the enemy, lies everything they may
        // still reach.
        const Bitboard their_reach = beside(front_fill(enemy, forward(enemy, their_pawns)));
        const Bitboard outposts = ~their_reach & pawn_attacks[c];
        Pair p = square_value(KING, c, king[c]);
        auto note = [&](Kind k, Bitboard attacked) {
            att[c].by_kind[k] |= attacked;
            att[c].all |= attacked;
            if (attacked & king_zone[enemy]) {
                ++zone_attackers[c];
                zone_weight[c] += KING_ATTACK_WEIGHT[k];
                zone_hits[c] += pop_count(attacked & king_attacks[king[enemy]]);
            }
        };
        for (Bitboard set = b.pieces(c, KNIGHT); set;) {
            const int s = pop_lowest(set);
            const Bitboard a = knight_attacks[s];
            note(KNIGHT, a);
            p += MATERIAL[KNIGHT] + square_value(KNIGHT, c, s);
            p += KNIGHT_MOBILITY[pop_count(a & area)];
            const int r = relative_rank(c, s);
            if (r >= 3 && r <= 5 && (outposts & square_bit(s))) p += KNIGHT_OUTPOST;
        }
        for (Bitboard set = b.pieces(c, BISHOP); set;) {
            const int s = pop_lowest(set);
            const Bitboard a = diagonal_lines(b, s);
            note(BISHOP, a);
            p += MATERIAL[BISHOP] + square_value(BISHOP, c, s);
            p += BISHOP_MOBILITY[pop_count(a & area)];
            const int r = relative_rank(c, s);
            if (r >= 3 && r <= 5 && (outposts & square_bit(s))) p += BISHOP_OUTPOST;
        }
        const Bitboard bishops = b.pieces(c, BISHOP);
        if ((bishops & LIGHT_SQUARES) && (bishops & ~LIGHT_SQUARES)) p += BISHOP_PAIR;
        for (Bitboard set = b.pieces(c, ROOK); set;) {
            const int s = pop_lowest(set);
            const Bitboard a = rank_file_lines(b, s);
            note(ROOK, a);
            p += MATERIAL[ROOK] + square_value(ROOK, c, s);
            p += ROOK_MOBILITY[pop_count(a & area)];
            const Bitboard file = file_bits(file_of(s));
            if (!(file & own_pawns)) p += file & their_pawns ? ROOK_HALF_OPEN_FILE : ROOK_OPEN_FILE;
            if (relative_rank(c, s) == 6 &&
                (relative_rank(c, king[enemy]) == 7 || (their_pawns & (c == WHITE ? RANK_1 << 48 : RANK_1 << 8))))
                p += ROOK_ON_SEVENTH;
        }
        for (Bitboard set = b.pieces(c, QUEEN); set;) {
            const int s = pop_lowest(set);
            const Bitboard a = rank_file_lines(b, s) | diagonal_lines(b, s);
            note(QUEEN, a);
            p += MATERIAL[QUEEN] + square_value(QUEEN, c, s);
            p += queen_mobility(pop_count(a & area));
        }
        return p;
    }

    // The shelter of c's king and the danger from the enemy pieces that
    // attack its zone, as a middle-game penalty.
    Pair king_safety(Color c) const {
        const Color enemy = other(c);
        const int k = king[c];
        const Bitboard own_pawns = b.pieces(c, PAWN), their_pawns = b.pieces(enemy, PAWN);
        const int centre = std::clamp(file_of(k), 1, 6);
        const Bitboard level_and_ahead = front_fill(c, RANK_1 << (8 * rank_of(k)));
        int shelter = 0;
        for (int f = centre - 1; f <= centre + 1; ++f) {
            // The nearest own pawn on the file level with the king or in
            // front of it; none is worst.
            const Bitboard shield = file_bits(f) & own_pawns & level_and_ahead;
            if (shield) {
                const int s = c == WHITE ? lowest_square(shield) : highest_square(shield);
                shelter += SHIELD_PENALTY_BY_DISTANCE[std::min(relative_rank(c, s) - relative_rank(c, k), 4)];
            } else {
                shelter += NO_SHIELD_PAWN;
            }
            if (!(file_bits(f) & own_pawns)) shelter += OPEN_FILE_NEAR_KING;
            if (!(file_bits(f) & (own_pawns | their_pawns))) shelter += OPEN_FILE_NEAR_KING;
        }
        int danger = 0;
        const bool queen_attacks = (att[enemy].by_kind[QUEEN] & king_zone[c]) != 0;
        if (zone_attackers[enemy] >= 2 || (zone_attackers[enemy] == 1 && queen_attacks)) {
            int units = 12 * zone_weight[enemy] + 8 * zone_hits[enemy] + shelter / 2;
            if (!b.pieces(enemy, QUEEN)) units -= 60;
            if (units > 0) danger = std::min(units * units / 64, KING_DANGER_LIMIT);
        }
        // Shelter matters while the enemy has pieces to attack with.
        const int shelter_cost = non_pawn[enemy] >= 6 ? shelter : shelter * non_pawn[enemy] / 6;
        return {-(danger + shelter_cost), 0};
    }

    // Passed pawns of colour c: the rank, the kings' distances to the stop
    // square and whether the path is free; a pawn the lone king cannot catch.
    Pair passed_pawns(Color c) const {
        const Color enemy = other(c);
        const Bitboard own = b.pieces(c, PAWN), theirs = b.pieces(enemy, PAWN);
        const Bitboard blocked_by = front_fill(enemy, forward(enemy, theirs));
        const Bitboard passers = own & ~(blocked_by | beside(blocked_by));
        Pair p;
        for (Bitboard set = passers; set;) {
            const int s = pop_lowest(set);
            const int r = relative_rank(c, s);
            p += PASSED_BY_RANK[r];
            const int w = PASSED_WEIGHT[r];
            const int stop = c == WHITE ? s + 8 : s - 8;
            const Bitboard path = front_fill(c, square_bit(stop));
            if (w) {
                int eg = w * (5 * distance(king[enemy], stop) - 2 * distance(king[c], stop));
                if (!(b.occupied & square_bit(stop))) {
                    eg += w;
                    if (!(path & att[enemy].all))
                        eg += 6 * w;
                    else if (!(square_bit(stop) & att[enemy].all))
                        eg += 3 * w;
                }
                p.eg += eg;
            }
            if (non_pawn[enemy] == 0 && !(path & b.occupied)) {
                const int promotion = c == WHITE ? make_square(file_of(s), 7) : make_square(file_of(s), 0);
                const int steps = 7 - (r == 1 ? 2 : r);
                const int king_steps = distance(king[enemy], promotion) - (b.to_move == enemy ? 1 : 0);
                if (king_steps > steps) p.eg += UNSTOPPABLE_PAWN;
            }
        }
        return p;
    }

    // Colour c's threats against the enemy's pieces. The side to move
    // carries its threats out; the other side's it may parry with a move,
    // so they count half.
    Pair threats(Color c) const {
        const Color enemy = other(c);
        const Bitboard targets = b.by_color[enemy] & ~b.by_kind[PAWN] & ~b.by_kind[KING];
        const Bitboard heavy = b.by_color[enemy] & (b.by_kind[ROOK] | b.by_kind[QUEEN]);
        Pair p;
        p += pop_count_few(targets & pawn_attacks[c]) * THREAT_BY_PAWN;
        p += pop_count_few(heavy & (att[c].by_kind[KNIGHT] | att[c].by_kind[BISHOP])) * THREAT_BY_MINOR;
        p += pop_count_few(b.pieces(enemy, QUEEN) & att[c].by_kind[ROOK]) * THREAT_BY_ROOK;
        p += pop_count_few(targets & att[c].all & ~att[enemy].all) * HANGING;
        return c == b.to_move ? p : Pair{p.mg / 2, p.eg / 2};
    }

    // How much of the score the stronger side may keep, in 64ths.
    int scale(int white_score) const {
        const Color strong = white_score >= 0 ? WHITE : BLACK, weak = other(strong);
        const Bitboard strong_pawns = b.pieces(strong, PAWN);
        const int strong_material = non_pawn_value(strong), weak_material = non_pawn_value(weak);
        if (!strong_pawns) {
            // Without pawns a minor piece more does not win; two knights
            // cannot force mate.
            if (strong_material < MATERIAL[ROOK].eg) return 0;
            if (b.pieces(strong, KNIGHT) && strong_material == 2 * MATERIAL[KNIGHT].eg && !b.pieces(weak, PAWN))
                return 0;
            if (strong_material - weak_material <= MATERIAL[BISHOP].eg) return FULL_SCALE / 4;
        }
        const Bitboard bishops = b.by_kind[BISHOP];
        if (pop_count_few(b.pieces(WHITE, BISHOP)) == 1 && pop_count_few(b.pieces(BLACK, BISHOP)) == 1 &&
            (bishops & LIGHT_SQUARES) && (bishops & ~LIGHT_SQUARES)) {
            // Opposite-coloured bishops: alone they hold many pawns down,
            // with other pieces still a good many.
            if (non_pawn[WHITE] == 1 && non_pawn[BLACK] == 1) return FULL_SCALE * 3 / 8;
            return FULL_SCALE * 3 / 4;
        }
        return FULL_SCALE;
    }

    int non_pawn_value(Color c) const {
        int v = 0;
        for (int k = ROOK; k <= QUEEN; ++k) v += MATERIAL[k].eg * pop_count_few(b.pieces(c, Kind(k)));
        return v;
    }

    // Against a bare king: drive it to the edge, to a corner of the
    // bishop's colour with bishop and knight, and bring the king up.
    int mating_drive(Color strong) const {
        const Color weak = other(strong);
        const int lone = king[weak];
        int drive = 20 * (3 - centrality(lone)) + 10 * (7 - distance(king[strong], lone));
        const Bitboard bishops = b.pieces(strong, BISHOP);
        if (bishops && b.pieces(strong, KNIGHT) && !b.pieces(strong, ROOK) && !b.pieces(strong, QUEEN) &&
            !((bishops & LIGHT_SQUARES) && (bishops & ~LIGHT_SQUARES))) {
            // a1 and h8 are dark, a8 and h1 light.
            const bool light = (bishops & LIGHT_SQUARES) != 0;
            const int corner_a = light ? 56 : 0, corner_b = light ? 7 : 63;
            drive += 25 * (7 - std::min(distance(lone, corner_a), distance(lone, corner_b)));
        }
        return drive;
    }
};

}  // namespace

int evaluate_selective(const Board& b, EvalState& state) {
    const Bitboard heavy_or_pawn = b.by_kind[PAWN] | b.by_kind[ROOK] | b.by_kind[QUEEN];
    const Bitboard minors = b.by_kind[KNIGHT] | b.by_kind[BISHOP];
    if (!heavy_or_pawn && pop_count_few(minors & b.by_color[WHITE]) <= 1 &&
        pop_count_few(minors & b.by_color[BLACK]) <= 1)
        return 0;

    Evaluation e(b);
    Pair total = cached_pawn_structure(b, state.pawns);
    for (int ci = WHITE; ci <= BLACK; ++ci) {
        const Color c = Color(ci);
        Pair side;
        side += e.pieces(c);
        total += c == WHITE ? side : Pair{} - side;
    }
    // The king, passer and threat terms read both colours' attack maps.
    for (int ci = WHITE; ci <= BLACK; ++ci) {
        const Color c = Color(ci);
        const Pair side = e.king_safety(c) + e.passed_pawns(c) + e.threats(c);
        total += c == WHITE ? side : Pair{} - side;
    }
    total += b.to_move == WHITE ? TEMPO : Pair{} - TEMPO;

    const int phase = std::min(e.non_pawn[WHITE] + e.non_pawn[BLACK], FULL_PHASE);
    int white = (total.mg * phase + total.eg * (FULL_PHASE - phase)) / FULL_PHASE;
    const int scale = e.scale(white);
    white = white * scale / FULL_SCALE;
    for (int ci = WHITE; ci <= BLACK && scale; ++ci) {
        const Color c = Color(ci), weak = other(c);
        if (b.by_color[weak] == b.pieces(weak, KING) && e.non_pawn_value(c) >= MATERIAL[ROOK].eg)
            white += c == WHITE ? e.mating_drive(c) : -e.mating_drive(c);
    }
    white = std::clamp(white, -SCORE_LIMIT, SCORE_LIMIT);
    return b.to_move == WHITE ? white : -white;
}
