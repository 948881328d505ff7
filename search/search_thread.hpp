#pragma once

#include <thread>

#include "search/search.hpp"

// Runs one search at a time of a Searcher on a thread of its own, so that the
// caller goes on reading input. The position, the game's repetition record,
// the limits and the listener are copied when the search starts: nothing the
// caller changes afterwards reaches the search. The listener is called on the
// search's thread.
class SearchThread {
  public:
    SearchThread() = default;
    SearchThread(const SearchThread&) = delete;
    SearchThread& operator=(const SearchThread&) = delete;
    ~SearchThread();

    // Starts a search; one that still runs is stopped and waited for first.
    void start(Searcher& searcher, const Board& b, const RepetitionTable& history, const SearchLimits& limits,
               SearchListener listener);

    // Asks the running search to stop; returns at once.
    void stop();

    // Waits until the search has reported its end.
    void wait();

    // A search was started and not yet waited for.
    bool busy() const { return worker.joinable(); }

  private:
    Searcher* searcher = nullptr;
    Board board;
    RepetitionTable history;
    SearchLimits limits;
    SearchListener listener;
    std::thread worker;
};
