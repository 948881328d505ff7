#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "search/search_report.hpp"

// A command line read from standard input, or its end.
struct InputEvent {
    bool ended = false;
    std::string line;
};

// What a search reports, tagged with the search it came from.
struct ReportEvent {
    int search = 0;
    bool done = false;  // a SearchResult, else an IterationReport
    IterationReport iteration;
    SearchResult result;
};

// The session's one inbox: the input reader and the search threads put, the
// session's thread takes. Search reports come out before input, so that a
// search's lines are shown before the command that follows them runs.
class EventQueue {
  public:
    // The lines of one read go in together, so that input sent in one piece
    // is all waiting before any of it runs.
    void put_inputs(std::vector<InputEvent> batch);
    void put_input(InputEvent event) { put_inputs({std::move(event)}); }
    void put_report(ReportEvent event);

    // Input waits to be taken.
    bool input_waiting() const;

    // A long command (a deep perft, a self-play game) gives way to a line
    // that arrives while it runs, not to lines that already waited when it
    // began: it arms the flag as it starts, and every line put afterwards
    // raises it. The end of the input does not: input piped in one piece
    // ends right behind its last command, which still runs to its end. The
    // flag is an atomic, cheap to poll deep in a loop.
    void arm_interrupt() { interrupt.store(false, std::memory_order_relaxed); }
    bool interrupted() const { return interrupt.load(std::memory_order_relaxed); }
    const std::atomic<bool>& interrupt_flag() const { return interrupt; }

    // What a wait ends on: a report only; a report, or a raised interrupt
    // (nothing is taken then); a report or an input, either taken.
    enum WaitFor { REPORT, REPORT_OR_INTERRUPT, REPORT_OR_INPUT };

    // Waits for what is asked and takes the next report if there is one,
    // else (REPORT_OR_INPUT) the next input. A timeout (in milliseconds,
    // negative for none) ends the wait with nothing taken.
    struct Taken {
        std::optional<ReportEvent> report;
        std::optional<InputEvent> input;
    };
    Taken wait(WaitFor what, int timeout_ms = -1);

  private:
    mutable std::mutex lock;
    std::condition_variable changed;
    std::deque<InputEvent> inputs;
    std::deque<ReportEvent> reports;
    std::atomic<bool> interrupt{false};
};

// Starts the thread that reads standard input into queue, line by line, for
// the rest of the program. A line is cut after 4095 characters (the rest
// comes as the next line) and at a NUL byte; the end of the input is put as
// an ended event after the last line.
void start_input_reader(EventQueue& queue);
