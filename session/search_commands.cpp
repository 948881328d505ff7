#include <algorithm>
#include <cstdio>

#include "board/apply.hpp"
#include "eval/eval.hpp"
#include "movegen/genmoves.hpp"
#include "notation/fen.hpp"
#include "notation/notation.hpp"
#include "session/actions.hpp"
#include "session/session.hpp"

namespace {

constexpr int BENCH_DEFAULT_DEPTH = 6;
constexpr int BENCH_TIME_MS = 1048576;
constexpr int SELF_PLAY_MOVE_MS = 1000;

}  // namespace

bool cmd_eval(const Tokens&) {
    Eval eval(session().board);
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
    if (count_legal_moves(s.board) == 0) {
        report_error("no legal move in this position", t);
        return true;
    }
    s.searcher.set_fixed_time(BENCH_TIME_MS);
    s.searcher.analyze(s.board, depth);
    return true;
}

// PLAYSELF: the engine plays both sides of a game from the starting position,
// one second a move, showing the board before every move.
bool cmd_playself(const Tokens&) {
    Session& s = session();
    s.board = start_position();
    s.engine_running = true;
    s.searcher.set_fixed_time(SELF_PLAY_MOVE_MS);
    while (game_status() == GAME_IN_PROGRESS) {
        std::printf("%s\n\n", to_display(s.board).c_str());
        const Move m = s.searcher.choose_move(s.board);
        if (m == NULL_MOVE) break;
        apply(s.board, m);
    }
    std::printf("%s\n\n", to_display(s.board).c_str());
    const GameStatus status = game_status();
    if (status != GAME_IN_PROGRESS) report_result(status);
    s.engine_running = false;
    return true;
}
