#include "tools/psq_generator.hpp"

#include <cmath>
#include <iomanip>
#include <ostream>

#include "board/apply.hpp"

namespace {

// The centipawn score of a winning chance x in the logistic model.
double score_of_chance(double x) { return std::log(x / (1 - x)) / 0.01182; }

double number_or_zero(double x) { return std::isnan(x) ? 0 : x; }

// One side's pieces of kind k: each at the owner's square index and at its
// mirror; owner_won is the result code of that side winning.
void count_side(PsqStats& stats, Bitboard pieces, int k, int flip_ranks, int result, int owner_won) {
    for (Bitboard set = pieces; set;) {
        const int q = pop_lowest(set) ^ flip_ranks;
        for (int index : {q, q ^ 7}) {
            stats.all[k][index] += 1;
            if (result == owner_won) stats.win[k][index] += 1;
            if (result == RESULT_DRAW) stats.draw[k][index] += 1;
        }
    }
}

}  // namespace

// The weights enter two at a time: White's once per position, Black's once
// per kind, 14 in all. So a position of a game White won adds 2 to
// win_total, one of a game Black won adds 12.
void PsqStats::count_position(const Board& b, int result) {
    total += 2;
    if (result == RESULT_WHITE_WON) win_total += 2;
    if (result == RESULT_DRAW) draw_total += 2;
    for (int k = PAWN; k <= KING; ++k) {
        count_side(*this, b.pieces(WHITE, Kind(k)), k, 0, result, RESULT_WHITE_WON);
        total += 2;
        if (result == RESULT_BLACK_WON) win_total += 2;
        if (result == RESULT_DRAW) draw_total += 2;
        count_side(*this, b.pieces(BLACK, Kind(k)), k, 56, result, RESULT_BLACK_WON);
    }
}

void PsqStats::gather() {
    PgnGame game;
    for (reader.read_game(game); reader.status != READ_END; reader.read_game(game)) {
        if (game.moves.empty()) continue;
        Board b = reader.start_board;
        for (Move m : game.moves) {
            count_position(b, game.result);
            if (!apply(b, m)) break;
        }
    }
}

double PsqStats::value(int k, int q) const {
    const double p = all[k][q] / total;
    const double w = number_or_zero(score_of_chance(win[k][q] / win_total * 0.5 / p));
    const double d = number_or_zero(score_of_chance(draw[k][q] / draw_total * 0.5 / p));
    return number_or_zero((2 * w + d) / 3);
}

void PsqStats::print(std::ostream& out) const {
    out << std::fixed << std::setprecision(0);
    out << "const int Eval::piece_square_table[6][64] =" << std::endl << "{" << std::endl;
    for (int k = PAWN; k <= KING; ++k) {
        out << "  // " << Kind(k) << std::endl << "  { " << std::endl;
        for (int rank = 7; rank >= 0; --rank) {
            out << "  ";
            for (int file = 0; file < 8; ++file) {
                out << std::setw(5) << value(k, make_square(file, rank));
                if (rank != 0 || file != 7) out << ",";
            }
            out << std::endl;
        }
        out << "  }";
        if (k != KING)
            out << "," << std::endl << std::endl;
        else
            out << std::endl;
    }
    out << "};" << std::endl;
}

bool generate_psq(const std::string& path, std::ostream& out, const PgnErrorReport& on_error) {
    PsqStats stats;
    if (!stats.reader.open(path)) return false;
    stats.reader.on_error = on_error;
    stats.gather();
    stats.print(out);
    stats.reader.close();
    return true;
}
