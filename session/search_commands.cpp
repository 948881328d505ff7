#include <algorithm>
#include <cstdio>

#include "eval/eval.hpp"
#include "movegen/genmoves.hpp"
#include "session/actions.hpp"
#include "session/search_control.hpp"
#include "session/self_play.hpp"
#include "session/session.hpp"

namespace {

constexpr int BENCH_DEFAULT_DEPTH = 6;
constexpr int BENCH_TIME_MS = 1048576;
constexpr int SELF_PLAY_MOVE_MS = 1000;

}  // namespace

bool cmd_eval(const Tokens&) {
    Session& s = session();
    Eval eval(s.game.board(), s.searcher.eval_state());
    std::printf("%i\n", int(std::int16_t(eval.score())));
    return true;
}

// BENCH [depth]: a fixed-depth analysis of the game position, shown by the
// thinking output. The depth is the first argument when it is all digits.
bool cmd_bench(const Tokens& t) {
    Session& s = session();
    int depth = BENCH_DEFAULT_DEPTH;
    if (t.size() >= 2 && is_all_digits(t[1])) {
        const long long value = t[1].size() > 9 ? 1000 : parse_long(t[1]);
        if (value < 1) {
            report_error("BENCH needs a depth of at least 1", t);
            return true;
        }
        depth = int(value);  // the search caps it
    }
    if (count_legal_moves(s.game.board()) == 0) {
        report_error("no legal move in this position", t);
        return true;
    }
    s.time_control.set_fixed_time(BENCH_TIME_MS);
    begin_long_command();
    search_in_command(s.game.board(), limits_from(s.time_control, depth));
    return true;
}

// PLAYSELF: the engine plays both sides of a game from the starting position,
// one second a move, showing the board before every move.
bool cmd_playself(const Tokens&) {
    Session& s = session();
    s.engine_running = true;
    s.time_control.set_fixed_time(SELF_PLAY_MOVE_MS);
    play_self({});
    s.engine_running = false;
    return true;
}
