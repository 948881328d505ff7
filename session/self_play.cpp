/*
 * Plays the engine against itself on the session's own game: while the status says in progress, it
 * shows the board, searches, charges the time used and plays the move found. The status that ends
 * the inner loop is the one handed to report_result.
 */
#include "session/self_play.hpp"

#include "notation/fen.hpp"
#include "notation/notation.hpp"
#include "session/search_control.hpp"
#include "session/session.hpp"
#include "util/platform.hpp"

namespace {

void show(Session& s, const Board& b) { s.sink.out(to_display(b) + "\n\n"); }

}  // namespace

void play_self(Session& s, const SelfPlay& how) {
    begin_long_command(s);
    do {
        s.game.set_up(start_position());
        GameStatus status;
        while ((status = game_status(s)) == GAME_IN_PROGRESS) {
            if (how.before_move) how.before_move(s.game.board());
            show(s, s.game.board());
            const std::uint64_t start = now_ms();
            const SearchResult result =
                search_in_command(s, s.game.board(), limits_from(s.time_control, MAX_SEARCH_DEPTH, s.move_overhead_ms));
            s.time_control.charge(now_ms() - start);
            // Tested before the move is played, so a search cut short adds nothing to the game and
            // no result is reported.
            if (interrupted_by_input(s) || result.best == NULL_MOVE) return;
            s.game.play(result.best);
        }
        show(s, s.game.board());
        report_result(s, status);
    } while (how.another_game && how.another_game() && !interrupted_by_input(s));
}
