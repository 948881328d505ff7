#include "search/search_thread.hpp"

SearchThread::~SearchThread() {
    stop();
    wait();
}

void SearchThread::start(Searcher& s, const Board& b, const RepetitionTable& game_history,
                         const SearchLimits& search_limits, SearchListener search_listener) {
    stop();
    wait();
    searcher = &s;
    board = b;
    history = game_history;
    limits = search_limits;
    listener = std::move(search_listener);
    // Cleared here rather than on the new thread, so that a stop asked for
    // right after start is not lost.
    searcher->clear_stop();
    searcher->clear_progress();
    worker = std::thread([this] { searcher->run(board, history, limits, listener); });
}

void SearchThread::stop() {
    if (busy()) searcher->stop();
}

// The stop request is taken back once the search is over, so that it cannot
// cut short a later search of the same Searcher run another way.
void SearchThread::wait() {
    if (!worker.joinable()) return;
    worker.join();
    searcher->clear_stop();
}
