#include "search/engine.hpp"

#include <algorithm>
#include <cstring>
#include <new>
#include <optional>
#include <system_error>

#include "movegen/genmoves.hpp"
#include "search/helper_threads.hpp"
#include "util/platform.hpp"

Engine::Engine() : table(std::make_unique<TransTable>()) {
    workers.push_back(std::make_unique<Searcher>(*this, PawnTable::DEFAULT_SLOTS, 0));
    pool.push_back(std::make_unique<PoolThread>([this] { run_main(); }));
    reset();
}

// The threads go before the workers they run.
Engine::~Engine() {
    stop();
    wait();
    pool.clear();
    workers.clear();
}

void Engine::set_position(const Board& b, const RepetitionTable& game_history) {
    root = b;
    history = game_history;
}

// The stop and the late deadline are cleared here rather than on the search's
// thread, so that a stop asked for right after go is not lost. So are the
// nodes every worker shows, so that a reader on another thread never sees
// the last search's count and then a smaller one.
void Engine::go(const SearchLimits& search_limits, SearchListener search_listener) {
    stop();
    wait();
    limits = search_limits;
    settings = next_settings;
    // A limited search runs its plan's search, whatever the setting says.
    if (settings.strength.limited()) {
        const StrengthPlan plan = plan_for_elo(settings.strength.elo);
        settings.selective = plan.selective;
        limits.depth = std::min(limits.depth, plan.depth);
        limits.nodes = limits.nodes == 0 ? plan.nodes : std::min(limits.nodes, plan.nodes);
    }
    listener = std::move(search_listener);
    stop_requested.store(false, std::memory_order_relaxed);
    late_deadline.store(0, std::memory_order_relaxed);
    for (const std::unique_ptr<Searcher>& worker : workers) worker->clear_progress();
    busy = true;
    pool[0]->wake();
}

void Engine::stop() {
    if (busy) stop_requested.store(true, std::memory_order_relaxed);
}

void Engine::ponder_hit(std::int64_t ms) {
    late_deadline.store(std::uint64_t(std::max<std::int64_t>(1, std::int64_t(now_ms()) + ms)),
                        std::memory_order_relaxed);
}

// The stop request is taken back once the search is over, so that it cannot
// cut short the next one.
void Engine::wait() {
    if (!busy) return;
    pool[0]->wait();
    busy = false;
    stop_requested.store(false, std::memory_order_relaxed);
    late_deadline.store(0, std::memory_order_relaxed);
}

// Each helper gets the game record, the whole limits and settings of the
// search; only its depth schedule is its own. It searches the last depth
// whatever its schedule, and the first helper to complete it says so, which
// ends the others' searches there. The main worker's own search ends the
// helpers'.
void Engine::run_main() {
    Searcher& main = *workers[0];
    SearchResult result;
    if (count_legal_moves(root) != 0) {
        depth_reached_by_helper.store(false, std::memory_order_relaxed);
        helpers_stop.store(false, std::memory_order_relaxed);
        // One clock for all: a helper whose thread the system runs late
        // must not search on past the main worker's deadline, taking the
        // cores the main worker needs to see it.
        const std::uint64_t start = now_ms();
        // A limited search repeats under its seed: its noise starts from the
        // same key its choice is drawn with.
        if (settings.strength.limited())
            for (const std::unique_ptr<Searcher>& worker : workers)
                worker->evaluation->noise.reseed(std::uint32_t(choice_key(settings.strength.seed, root)));
        // The helpers look for the best move alone: the lines are the main
        // worker's.
        SearchSettings helper_settings = settings;
        helper_settings.multipv = 1;
        for (std::size_t i = 1; i < workers.size(); ++i) {
            workers[i]->prepare(history, limits, helper_settings, nullptr);
            workers[i]->clock_start = start;
            pool[i]->wake();
        }
        main.prepare(history, limits, settings, &listener);
        main.clock_start = start;
        result.score = main.iterate(root, std::clamp(limits.depth, 1, DEPTH_LIMIT), result.pv);
        helpers_stop.store(true, std::memory_order_relaxed);
        for (std::size_t i = 1; i < workers.size(); ++i) pool[i]->wait();
        result.stopped = stop_requested.load(std::memory_order_relaxed);
        result.depth = main.accepted_depth;
        if (main.lines_searched == 1 && adopt_deeper_helper_line(result))
            main.report_iteration(root, result.depth, result.score, result.pv, false);
        // The flag is the search's: a worker's own iterations called later
        // (the tests' node searches) must not read it.
        depth_reached_by_helper.store(false, std::memory_order_relaxed);
        if (settings.strength.limited() && !result.stopped && !result.pv.empty())
            main.choose_weaker_move(result, plan_for_elo(settings.strength.elo).spread,
                                    choice_key(settings.strength.seed, root));
        result.statistics = main.statistics();
        for (std::size_t i = 1; i < workers.size(); ++i) result.statistics += workers[i]->statistics();
        result.elapsed_ms = now_ms() - main.search_start;
        if (!result.pv.empty()) result.best = result.pv.at(0);
        result.ponder = result.pv.count >= 2 ? result.pv.at(1) : main.expected_reply(root, result.best);
    }
    if (listener.search_done) listener.search_done(result);
}

void Engine::run_helper(Searcher& helper) {
    const int last_depth = std::clamp(limits.depth, 1, MAX_SEARCH_DEPTH);
    helper.last_score = helper.iterate(root, last_depth, helper.last_line);
    if (!helper.tree.aborted && helper.accepted_depth >= last_depth)
        depth_reached_by_helper.store(true, std::memory_order_relaxed);
}

// The move is that of the deepest iteration any worker completed: a helper
// that got further than the main worker has seen more. With several lines
// the main worker's best line gives it. A tie goes to the
// main worker, whose lines the interface has seen. A search to a fixed depth
// thus takes the time of its quickest thread.
bool Engine::adopt_deeper_helper_line(SearchResult& result) const {
    bool adopted = false;
    for (std::size_t i = 1; i < workers.size(); ++i) {
        const Searcher& helper = *workers[i];
        if (helper.accepted_depth <= result.depth || helper.last_line.empty()) continue;
        result.depth = helper.accepted_depth;
        result.score = helper.last_score;
        result.pv = helper.last_line;
        adopted = true;
    }
    return adopted;
}

Searcher::NodeCounts Engine::nodes_besides(int number) const {
    Searcher::NodeCounts sum;
    for (std::size_t i = 0; i < workers.size(); ++i) {
        if (int(i) == number) continue;
        const Searcher::NodeCounts shown = workers[i]->published_nodes();
        sum.nodes += shown.nodes;
        sum.qnodes += shown.qnodes;
    }
    return sum;
}

bool Engine::set_threads(int threads) {
    if (threads < 1 || threads > MAX_THREADS) return false;
    const std::size_t wanted = std::size_t(threads);
    const std::size_t before = workers.size();
    try {
        workers.reserve(wanted);
        pool.reserve(wanted);
        const std::size_t pawn_slots = helper_pawn_slots(workers[0]->evaluation->pawns.slots_per_colour());
        while (workers.size() < wanted) {
            workers.push_back(std::make_unique<Searcher>(*this, pawn_slots, int(workers.size())));
            Searcher& helper = *workers.back();
            pool.push_back(std::make_unique<PoolThread>([this, &helper] { run_helper(helper); }));
        }
    } catch (const std::bad_alloc&) {
        pool.resize(std::min(pool.size(), before));
        workers.resize(before);
        return false;
    } catch (const std::system_error&) {
        pool.resize(std::min(pool.size(), before));
        workers.resize(before);
        return false;
    }
    pool.resize(wanted);
    workers.resize(wanted);
    table->set_shared(wanted > 1);
    return true;
}

HashSizes Engine::table_sizes() const {
    return HashSizes{table->slot_count(), workers[0]->evaluation->pawns.slots_per_colour()};
}

std::uint64_t Engine::pawn_table_bytes() const { return workers[0]->evaluation->pawns.bytes(); }

std::uint64_t Engine::helper_pawn_table_bytes() const {
    return workers.size() > 1 ? workers[1]->evaluation->pawns.bytes() : 0;
}

bool Engine::resize_tables(const HashSizes& sizes) {
    const HashSizes now = table_sizes();
    try {
        std::optional<TransTable> trans_table;
        std::optional<PawnTable> pawns;
        std::vector<PawnTable> helper_pawns;
        if (sizes.trans_table_slots != now.trans_table_slots) trans_table.emplace(sizes.trans_table_slots);
        if (sizes.pawn_table_slots != now.pawn_table_slots) {
            pawns.emplace(sizes.pawn_table_slots);
            helper_pawns.reserve(workers.size() - 1);
            for (std::size_t i = 1; i < workers.size(); ++i)
                helper_pawns.emplace_back(helper_pawn_slots(sizes.pawn_table_slots));
        }
        if (trans_table)
            *table = std::move(*trans_table);
        else
            table->clear();
        if (pawns) {
            workers[0]->evaluation->pawns = std::move(*pawns);
            for (std::size_t i = 0; i < helper_pawns.size(); ++i)
                workers[i + 1]->evaluation->pawns = std::move(helper_pawns[i]);
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

SearchProgress Engine::progress() const {
    SearchProgress p;
    const Searcher& main = *workers[0];
    const Searcher::NodeCounts own = main.published_nodes(), others = nodes_besides(0);
    p.nodes = own.nodes + own.qnodes + others.nodes + others.qnodes;
    p.depth = main.progress_depth.load(std::memory_order_relaxed);
    p.root_moves_begun = main.tree.root_moves_begun.load(std::memory_order_relaxed);
    const std::uint32_t packed = main.tree.root_move.load(std::memory_order_relaxed);
    std::memcpy(&p.root_move, &packed, sizeof packed);
    return p;
}

Engine::IterationFigures Engine::iteration_figures() const {
    IterationFigures figures;
    std::memcpy(figures.nodes, workers[0]->iter_nodes, sizeof figures.nodes);
    std::memcpy(figures.ms, workers[0]->iter_time, sizeof figures.ms);
    return figures;
}

EvalState& Engine::eval_state() { return *workers[0]->evaluation; }

void Engine::reset() {
    for (const std::unique_ptr<Searcher>& worker : workers) worker->reset();
    table->clear();
}

SearchResult search_and_wait(Engine& engine, const Board& b, const SearchLimits& limits) {
    SearchResult result;
    SearchListener listener;
    listener.search_done = [&result](const SearchResult& r) { result = r; };
    engine.set_position(b, RepetitionTable{});
    engine.go(limits, std::move(listener));
    engine.wait();
    return result;
}

SearchResult search_to_depth(Engine& engine, const Board& b, int depth) {
    SearchLimits limits;
    limits.infinite = true;
    limits.depth = depth;
    return search_and_wait(engine, b, limits);
}
