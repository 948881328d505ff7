#include "session/self_play.hpp"

#include <cstdio>

#include "notation/fen.hpp"
#include "notation/notation.hpp"
#include "session/search_control.hpp"
#include "session/session.hpp"
#include "util/platform.hpp"

namespace {

void show(const Board& b) { std::printf("%s\n\n", to_display(b).c_str()); }

}  // namespace

void play_self(const SelfPlay& how) {
    Session& s = session();
    begin_long_command();
    do {
        s.game.set_up(start_position());
        GameStatus status;
        while ((status = game_status()) == GAME_IN_PROGRESS) {
            if (how.before_move) how.before_move(s.game.board());
            show(s.game.board());
            const std::uint64_t start = now_ms();
            const SearchResult result =
                search_in_command(s.game.board(), limits_from(s.time_control, MAX_SEARCH_DEPTH));
            s.time_control.charge(now_ms() - start);
            if (interrupted_by_input() || result.best == NULL_MOVE) return;
            s.game.play(result.best);
        }
        show(s.game.board());
        report_result(status);
    } while (how.another_game && how.another_game() && !interrupted_by_input());
}
