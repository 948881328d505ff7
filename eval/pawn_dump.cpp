/*
 * Plays whole games with one searcher choosing the moves of both sides, and writes a line of pawns
 * before each move. Each line is flushed at once, so a dump cut short keeps the lines already
 * written. The stop request is read only between games, so at least one game is played to its end.
 */
#include "eval/pawn_dump.hpp"

#include <cstdio>

#include "board/apply.hpp"
#include "notation/fen.hpp"
#include "notation/notation.hpp"
#include "session/session.hpp"

namespace {

void append_pawns(std::string& line, Bitboard pawns) {
    for (int square = 0; square < 64; ++square) line += pawns & square_bit(square) ? "1 " : "0 ";
}

void show(const Board& b) { std::printf("%s\n\n", to_display(b).c_str()); }

}  // namespace

std::string pawn_line(const Board& b) {
    std::string line;
    // 128 tokens of two characters fill exactly 256, so appending never reallocates.
    line.reserve(256);
    append_pawns(line, b.pieces(WHITE, PAWN));
    append_pawns(line, b.pieces(BLACK, PAWN));
    return line;
}

void dump_pawns(Session& s, const std::string& path, const std::function<bool()>& stop_requested) {
    // Written without checks: if the file cannot be opened, the games go on.
    std::FILE* file = std::fopen(path.c_str(), "w");
    do {
        s.game.set_up(start_position());
        GameStatus status;
        while ((status = game_status()) == GAME_IN_PROGRESS) {
            if (file) {
                std::fprintf(file, "%s\n", pawn_line(s.game.board()).c_str());
                std::fflush(file);
            }
            show(s.game.board());
            const Move m = game_searcher().choose_move(s.game.board());
            // Played outside the assert, because NDEBUG drops the assert's argument unevaluated.
            const bool applied = s.game.play(m);
            assert(applied);
            (void)applied;
        }
        show(s.game.board());
        report_result(status);
    } while (!stop_requested());
    if (file) std::fclose(file);
}
