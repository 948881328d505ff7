#include "search/helper_threads.hpp"

#include <algorithm>
#include <exception>
#include <new>

#include "search/search.hpp"

namespace {

// Helper n skips the iterations of every other block of SKIP_SIZE depths,
// the blocks shifted by SKIP_PHASE: the first two helpers take the even and
// the odd depths, the next four blocks of two, and so on. Each helper thus
// runs ahead of the searcher on some depths and fills the table with the
// results it will need there. From the twenty-first helper the pattern
// repeats.
constexpr int SKIP_PATTERN_LENGTH = 20;
constexpr int SKIP_SIZE[SKIP_PATTERN_LENGTH] = {1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4, 4, 4};
constexpr int SKIP_PHASE[SKIP_PATTERN_LENGTH] = {0, 1, 0, 1, 2, 3, 0, 1, 2, 3, 4, 5, 0, 1, 2, 3, 4, 5, 6, 7};

}  // namespace

std::size_t helper_pawn_slots(std::size_t searcher_pawn_slots) {
    return std::max<std::size_t>(1, searcher_pawn_slots / HELPER_PAWN_TABLE_DIVISOR);
}

int thread_count(const Searcher& searcher) { return int(searcher.helpers.size()) + 1; }

bool set_thread_count(Searcher& searcher, int threads) {
    if (threads < 1 || threads > MAX_THREADS) return false;
    std::vector<std::unique_ptr<Searcher>>& helpers = searcher.helpers;
    const std::size_t wanted = std::size_t(threads - 1);
    const std::size_t before = helpers.size();
    try {
        helpers.reserve(wanted);
        const std::size_t pawn_slots = helper_pawn_slots(searcher.eval_state().pawns.slots_per_colour());
        while (helpers.size() < wanted)
            helpers.push_back(std::make_unique<Searcher>(searcher.trans_table, pawn_slots, int(helpers.size()) + 1));
    } catch (const std::bad_alloc&) {
        helpers.resize(before);
        return false;
    }
    helpers.resize(wanted);
    searcher.trans_table.set_shared(wanted > 0);
    return true;
}

bool Searcher::skips_iteration(int helper, int depth) {
    if (helper == 0) return false;
    const int i = (helper - 1) % SKIP_PATTERN_LENGTH;
    return (depth + SKIP_PHASE[i]) / SKIP_SIZE[i] % 2 != 0;
}

// Each helper gets the game record, the root moves this searcher may choose
// from and a search of the root to this search's depth limit, with no clock
// of its own: this searcher's stop ends it. It searches the last depth
// whatever its pattern, and the first helper to complete it says so, which
// ends this searcher's own search. The progress counters of all helpers
// are cleared first, so that the sums read by other threads never run
// backwards. A helper for which there is no memory or no thread stays out of
// this search; the rest run.
void Searcher::start_helpers(const Board& b, const RepetitionTable& game_history) {
    helper_threads.clear();
    depth_reached_by_helper.store(false, std::memory_order_relaxed);
    if (helpers.empty()) return;
    for (const std::unique_ptr<Searcher>& helper : helpers) helper->clear_progress();
    const int last_depth = std::clamp(limits.depth, 1, MAX_SEARCH_DEPTH);
    try {
        helper_threads.reserve(helpers.size());
        for (const std::unique_ptr<Searcher>& h : helpers) {
            Searcher& helper = *h;
            helper.tree.rt = game_history;
            helper.limits = SearchLimits{};
            helper.limits.infinite = true;
            helper.limits.root_moves = limits.root_moves;
            helper.clear_stop();
            helper_threads.emplace_back([this, &helper, b, last_depth] {
                helper.helper_score = helper.iterate(b, last_depth, helper.helper_line);
                if (!helper.tree.aborted && helper.accepted_depth >= last_depth)
                    depth_reached_by_helper.store(true, std::memory_order_relaxed);
            });
        }
    } catch (const std::exception&) {
    }
}

void Searcher::stop_helpers() {
    for (std::size_t i = 0; i < helper_threads.size(); ++i) helpers[i]->stop();
    for (std::thread& thread : helper_threads) thread.join();
    for (std::size_t i = 0; i < helper_threads.size(); ++i) helpers[i]->clear_stop();
}

void Searcher::clear_progress() {
    progress_nodes.store(0, std::memory_order_relaxed);
    progress_qnodes.store(0, std::memory_order_relaxed);
    for (const std::unique_ptr<Searcher>& helper : helpers) helper->clear_progress();
}

Searcher::NodeCounts Searcher::helper_nodes() const {
    NodeCounts sum;
    for (const std::unique_ptr<Searcher>& helper : helpers) {
        sum.nodes += helper->progress_nodes.load(std::memory_order_relaxed);
        sum.qnodes += helper->progress_qnodes.load(std::memory_order_relaxed);
    }
    return sum;
}

// A helper that got further than this searcher has seen more, so the move
// is that of the deepest iteration any thread completed; a tie goes to this
// searcher, whose lines the interface has seen. A search to a fixed depth
// thus takes the time of its quickest thread.
bool Searcher::adopt_deeper_helper_line(SearchResult& result) const {
    bool adopted = false;
    for (std::size_t i = 0; i < helper_threads.size(); ++i) {
        const Searcher& helper = *helpers[i];
        if (helper.accepted_depth <= result.depth || helper.helper_line.empty()) continue;
        result.depth = helper.accepted_depth;
        result.score = helper.helper_score;
        result.pv = helper.helper_line;
        adopted = true;
    }
    return adopted;
}
