#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "search/search_report.hpp"

// A command line read from standard input, or its end. A line too long to
// be read comes as too_long, without its text.
struct InputEvent {
    bool ended = false;
    std::string line;
    bool too_long = false;
};

// Cuts the bytes of standard input into command lines. A line may be as long
// as MAX_LINE_BYTES (a UCI game of many thousand plies fits); a longer one is
// refused whole and none of it runs: its bytes are dropped as they come, so
// a line that never ends costs no memory, and it comes out as one too_long
// event at its newline or at the end of the input. A NUL byte ends a line's
// text; what follows it up to the newline is dropped.
class LineSplitter {
  public:
    static constexpr std::size_t MAX_LINE_BYTES = std::size_t(1) << 20;

    // Adds the lines the bytes complete to out.
    void feed(std::string_view bytes, std::vector<InputEvent>& out);

    // The end of the input: an unfinished line, then the ended event.
    void finish(std::vector<InputEvent>& out);

    // The memory the unfinished line takes.
    std::size_t held_bytes() const { return partial.capacity(); }

  private:
    void end_line(std::vector<InputEvent>& out);

    std::string partial;
    bool too_long = false;
};

// What a search reports, tagged with the search it came from.
struct ReportEvent {
    int search = 0;
    bool done = false;  // a SearchResult, else an IterationReport or progress
    IterationReport iteration;
    SearchResult result;
    bool bound = false;  // the iteration is an aspiration window's bound
    std::optional<ProgressReport> progress;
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

    // A long command (a deep perft, a self-play game) gives way to the next
    // command line, whether it arrives while the command runs or already
    // waited when it began: it arms the flag as it starts, raised at once
    // when a line waits, and every line put afterwards raises it. The end
    // of the input does not: input piped in one piece ends right behind its
    // last command, which still runs to its end. The flag is an atomic,
    // cheap to poll deep in a loop.
    void arm_interrupt();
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

// Starts the thread that reads standard input into queue, line by line as
// LineSplitter cuts it, for the rest of the program; the end of the input is
// put as an ended event after the last line.
void start_input_reader(std::shared_ptr<EventQueue> queue);
