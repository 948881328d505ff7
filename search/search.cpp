#include "search/search.hpp"

#include <cstring>
#include <iostream>

#include "board/apply.hpp"
#include "movegen/genmoves.hpp"
#include "util/platform.hpp"

Searcher::Searcher() : thinking_output(&std::cout) { reset(); }

void Searcher::reset() {
    trans_table.clear();
    rt.clear();
    time_control = TimeControl{};
    deadline = 0;
    aborted = false;
    post = true;
    qnodes = nodes = 0;
    std::memset(iter_nodes, 0, sizeof iter_nodes);
    std::memset(iter_time, 0, sizeof iter_time);
    std::memset(pv_hist, 0, sizeof pv_hist);
    std::memset(qpv_hist, 0, sizeof qpv_hist);
    asp_count = null_count = ext_count = rzr_count = fut_count = xft_count = lmr_count = 0;
    std::memset(history, 0, sizeof history);
    std::memset(mate_history, 0, sizeof mate_history);
    history_max = mate_history_max = 0;
}

void Searcher::set_fixed_time(std::int32_t ms) {
    time_control.mode = EXACT;
    time_control.fixed_time = ms;
    time_control.moves_ptc = time_control.time_ptc = time_control.increment = -1;
    time_control.time_remaining = time_control.moves_remaining = -1;
}

void Searcher::check_time() {
    if (deadline != 0 && now_ms() >= deadline) aborted = true;
}

// Placeholder until the node search lands: the first legal move.
std::int16_t Searcher::iterate(const Board& b, int /*max_depth*/, MoveList& pv) {
    pv.clear();
    MoveList list;
    generate_moves(b, list);
    for (Move m : list) {
        Board copy = b;
        if (apply(copy, m)) {
            pv.push(m);
            break;
        }
    }
    return 0;
}

Move Searcher::choose_move(const Board& b) {
    const std::uint64_t start = now_ms();
    MoveList pv;
    iterate(b, 99, pv);
    time_control.charge(now_ms() - start);
    return pv.empty() ? NULL_MOVE : pv.at(0);
}

Move Searcher::analyze(const Board& b, int depth) {
    MoveList pv;
    iterate(b, depth < 100 ? depth : 100, pv);
    return pv.empty() ? NULL_MOVE : pv.at(0);
}
