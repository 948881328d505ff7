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
// EVAL beside a search sees a position at a time: a few pawn slots serve.
constexpr std::size_t EVAL_BESIDE_SEARCH_PAWN_SLOTS = 64;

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
bool cmd_eval(const Tokens&) {
    Session& s = session();
    static EvalState beside_search{PawnTable(EVAL_BESIDE_SEARCH_PAWN_SLOTS), EvalNoise{}};
    EvalState& state = searching() ? beside_search : s.engine.eval_state();
    Eval eval(s.game.board(), state);
    std::printf("%i\n", int(std::int16_t(eval.score())));
    return true;
}

// BENCH [depth]: a fixed-depth analysis of the game position, shown by the
// thinking output. The depth is the first argument when it is all digits.
bool cmd_bench(const Tokens& t) {
    Session& s = session();
    int depth = BENCH_DEFAULT_DEPTH;
    if (t.size() >= 2 && is_all_digits(t[1])) {
        const std::optional<int> wanted = depth_argument(t[1], 1, MAX_SEARCH_DEPTH, "BENCH", t);
        if (!wanted) return true;
        depth = *wanted;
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

std::string set_hash_memory(std::uint64_t megabytes) {
    Engine& engine = session().engine;
    const std::uint64_t now = engine.table_sizes().bytes();
    const std::optional<HashSizes> sizes = hash_sizes_for(megabytes, table_memory_limit());
    if (sizes && engine.resize_tables(*sizes)) return "";
    return "this machine cannot give " + std::to_string(megabytes) + " MB; the tables stay at " + megabytes_text(now);
}

// MEMORY [megabytes]: with a number, new and empty hash tables of that many
// megabytes in all (xboard's memory command, sent before a game); alone, the
// memory of the tables and how it is shared. A size the machine cannot give
// leaves the tables as they were.
bool cmd_memory(const Tokens& t) {
    const Engine& engine = session().engine;
    if (t.size() < 2) {
        std::printf("%s: transposition table %s, pawn tables %s", megabytes_text(engine.table_sizes().bytes()).c_str(),
                    megabytes_text(engine.table_bytes()).c_str(), megabytes_text(engine.pawn_table_bytes()).c_str());
        if (engine.threads() > 1)
            std::printf("; %d helper threads, pawn tables %s each", engine.threads() - 1,
                        megabytes_text(engine.helper_pawn_table_bytes()).c_str());
        std::printf("\n");
        return true;
    }
    const long long megabytes = parse_long(t[1]);
    if (megabytes < 1) {
        report_error("MEMORY needs at least 1 MB", t);
        return true;
    }
    const std::string refusal = setting_named("Hash").set(megabytes);
    if (!refusal.empty()) report_error(refusal, t);
    return true;
}

// THREADS [n]: with a number, the engine's searches run on n threads
// (xboard's cores command): its own and n - 1 helpers that share its
// transposition table; alone, the number of threads.
bool cmd_threads(const Tokens& t) {
    const Setting& threads = setting_named("Threads");
    if (t.size() < 2) {
        const long long now = threads.value();
        std::printf("%lld %s\n", now, now == 1 ? "thread" : "threads");
        return true;
    }
    const std::string refusal = threads.set(parse_long(t[1]));
    if (!refusal.empty()) report_error(refusal, t);
    return true;
}

std::string set_search_threads(long long threads) {
    Engine& engine = session().engine;
    if (threads < 1 || threads > MAX_THREADS)
        return "the number of threads must be 1 to " + std::to_string(MAX_THREADS);
    if (engine.set_threads(int(threads))) return "";
    return "this machine cannot give " + std::to_string(threads) + " threads; the search stays on " +
           std::to_string(engine.threads());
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
