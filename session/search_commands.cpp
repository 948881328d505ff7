#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

#include "eval/eval.hpp"
#include "movegen/genmoves.hpp"
#include "search/hash_memory.hpp"
#include "search/helper_threads.hpp"
#include "session/actions.hpp"
#include "session/search_control.hpp"
#include "session/self_play.hpp"
#include "session/session.hpp"
#include "session/settings.hpp"

namespace {

constexpr int BENCH_DEFAULT_DEPTH = 6;
constexpr int BENCH_TIME_MS = 1048576;
constexpr int SELF_PLAY_MOVE_MS = 1000;

// Whole megabytes as such; the pawn tables of a budget of 1 or 2 MB are a
// fraction of one.
std::string megabytes_text(std::uint64_t bytes) {
    char text[32];
    if (bytes % MEGABYTE == 0)
        std::snprintf(text, sizeof text, "%llu MB", static_cast<unsigned long long>(bytes / MEGABYTE));
    else
        std::snprintf(text, sizeof text, "%.2f MB", double(bytes) / double(MEGABYTE));
    return text;
}

}  // namespace

// EVAL's pawn cache and noise are the engine's main worker's, so that its noise
// continues the searches' sequence; while a search runs they are the
// search's own, and EVAL uses a small state of its own instead.
bool cmd_eval(Session& s, const Tokens&) {
    EvalState& state = searching(s) ? s.control.beside_search : s.engine.eval_state();
    Eval eval(s.game.board(), state);
    s.sink.out(std::to_string(int(std::int16_t(eval.score()))) + "\n");
    return true;
}

// BENCH [depth]: a fixed-depth analysis of the game position, shown by the
// thinking output. The depth is the first argument when it is all digits.
bool cmd_bench(Session& s, const Tokens& t) {
    int depth = BENCH_DEFAULT_DEPTH;
    if (t.size() >= 2 && is_all_digits(t[1])) {
        const std::optional<int> wanted = depth_argument(s, t[1], 1, MAX_SEARCH_DEPTH, "BENCH", t);
        if (!wanted) return true;
        depth = *wanted;
    }
    if (count_legal_moves(s.game.board()) == 0) {
        report_error(s, "no legal move in this position", t);
        return true;
    }
    s.time_control.set_fixed_time(BENCH_TIME_MS);
    begin_long_command(s);
    search_in_command(s, s.game.board(), limits_from(s.time_control, depth, s.move_overhead_ms));
    return true;
}

std::string set_hash_memory(Session& s, std::uint64_t megabytes) {
    Engine& engine = s.engine;
    const std::uint64_t now = engine.table_sizes().bytes();
    const std::optional<HashSizes> sizes = hash_sizes_for(megabytes, table_memory_limit());
    if (sizes && engine.resize_tables(*sizes)) return "";
    return "this machine cannot give " + std::to_string(megabytes) + " MB; the tables stay at " + megabytes_text(now);
}

// MEMORY [megabytes]: with a number, new and empty hash tables of that many
// megabytes in all (xboard's memory command, sent before a game); alone, the
// memory of the tables and how it is shared. A size the machine cannot give
// leaves the tables as they were.
bool cmd_memory(Session& s, const Tokens& t) {
    const Engine& engine = s.engine;
    if (t.size() < 2) {
        std::string line = megabytes_text(engine.table_sizes().bytes()) + ": transposition table " +
                           megabytes_text(engine.table_bytes()) + ", pawn tables " +
                           megabytes_text(engine.pawn_table_bytes());
        if (engine.threads() > 1)
            line += "; " + std::to_string(engine.threads() - 1) + " helper threads, pawn tables " +
                    megabytes_text(engine.helper_pawn_table_bytes()) + " each";
        s.sink.out(line + "\n");
        return true;
    }
    const long long megabytes = parse_long(t[1]);
    if (megabytes < 1) {
        report_error(s, "MEMORY needs at least 1 MB", t);
        return true;
    }
    const std::string refusal = setting_named("Hash").set(s, megabytes);
    if (!refusal.empty()) report_error(s, refusal, t);
    return true;
}

// THREADS [n]: with a number, the engine's searches run on n threads
// (xboard's cores command): its own and n - 1 helpers that share its
// transposition table; alone, the number of threads.
bool cmd_threads(Session& s, const Tokens& t) {
    const Setting& threads = setting_named("Threads");
    if (t.size() < 2) {
        const long long now = threads.value(s);
        s.sink.out(std::to_string(now) + (now == 1 ? " thread\n" : " threads\n"));
        return true;
    }
    const std::string refusal = threads.set(s, parse_long(t[1]));
    if (!refusal.empty()) report_error(s, refusal, t);
    return true;
}

std::string set_search_threads(Session& s, long long threads) {
    Engine& engine = s.engine;
    if (threads < 1 || threads > MAX_THREADS)
        return "the number of threads must be 1 to " + std::to_string(MAX_THREADS);
    if (engine.set_threads(int(threads))) return "";
    return "this machine cannot give " + std::to_string(threads) + " threads; the search stays on " +
           std::to_string(engine.threads());
}

// PLAYSELF: the engine plays both sides of a game from the starting position,
// one second a move, showing the board before every move.
bool cmd_playself(Session& s, const Tokens&) {
    s.engine_running = true;
    s.time_control.set_fixed_time(SELF_PLAY_MOVE_MS);
    play_self(s, {});
    s.engine_running = false;
    return true;
}
