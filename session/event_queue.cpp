/*
 * Carries input lines and search reports to the session's thread. The reader thread feeds raw
 * bytes to the splitter and puts the events of each read into the queue as one batch; wait then
 * hands out one event at a time, reports first. One mutex guards both deques, and the interrupt
 * flag is written only under it, though it is polled without it.
 */
#include "session/event_queue.hpp"

#include <algorithm>
#include <chrono>
#include <thread>

#include "util/platform.hpp"

namespace {

constexpr std::size_t READ_SIZE = 1 << 16;  // a full pipe in one read

}  // namespace

void EventQueue::put_inputs(std::vector<InputEvent> batch) {
    {
        std::lock_guard<std::mutex> hold(lock);
        for (InputEvent& event : batch) {
            if (!event.ended) interrupt.store(true, std::memory_order_relaxed);
            inputs.push_back(std::move(event));
        }
    }
    // Notified after the lock is released, so a woken waiter does not block on it straight away.
    changed.notify_all();
}

void EventQueue::arm_interrupt() {
    std::lock_guard<std::mutex> hold(lock);
    // Recomputed under the lock, so a line put at the same moment is either counted here or raises
    // the flag afterwards. This also clears a flag left raised by an earlier command.
    const bool line_waits = std::any_of(inputs.begin(), inputs.end(), [](const InputEvent& e) { return !e.ended; });
    interrupt.store(line_waits, std::memory_order_relaxed);
}

bool EventQueue::input_waiting() const {
    std::lock_guard<std::mutex> hold(lock);
    return !inputs.empty();
}

void EventQueue::put_report(ReportEvent event) {
    {
        std::lock_guard<std::mutex> hold(lock);
        reports.push_back(std::move(event));
    }
    changed.notify_all();
}

EventQueue::Taken EventQueue::wait(WaitFor what, int timeout_ms) {
    std::unique_lock<std::mutex> hold(lock);
    // Checked under the lock before sleeping, so an event put before the wait began is not missed.
    const auto ready = [this, what] {
        if (!reports.empty()) return true;
        if (what == REPORT_OR_INTERRUPT) return interrupted();
        return what == REPORT_OR_INPUT && !inputs.empty();
    };
    if (timeout_ms < 0)
        changed.wait(hold, ready);
    else
        changed.wait_for(hold, std::chrono::milliseconds(timeout_ms), ready);
    // Both fields stay empty after a timeout, or when only the interrupt was raised.
    Taken taken;
    if (!reports.empty()) {
        taken.report = std::move(reports.front());
        reports.pop_front();
    } else if (what == REPORT_OR_INPUT && !inputs.empty()) {
        taken.input = std::move(inputs.front());
        inputs.pop_front();
    }
    return taken;
}

void LineSplitter::feed(std::string_view bytes, std::vector<InputEvent>& out) {
    for (;;) {
        const std::size_t newline = bytes.find('\n');
        const std::string_view piece = bytes.substr(0, newline);
        // The newline is not counted: a line of 1048576 bytes passes, one byte more is refused.
        if (!too_long && partial.size() + piece.size() > MAX_LINE_BYTES) {
            too_long = true;
            // The swap frees the memory, where clear would keep the capacity.
            std::string().swap(partial);
        }
        if (!too_long) partial.append(piece);
        if (newline == std::string_view::npos) return;
        end_line(out);
        bytes.remove_prefix(newline + 1);
    }
}

void LineSplitter::finish(std::vector<InputEvent>& out) {
    // Input that ends in a newline leaves nothing here, so no extra empty line appears.
    if (too_long || !partial.empty()) end_line(out);
    out.push_back({true, {}});
}

void LineSplitter::end_line(std::vector<InputEvent>& out) {
    if (too_long)
        out.push_back({false, {}, true});
    else
        out.push_back({false, partial.substr(0, partial.find('\0'))});
    partial.clear();
    too_long = false;
}

// The reader keeps no state but its unfinished line; it runs until the input
// ends and is never joined (the program may end while it waits in a read).
// It holds the queue, which outlives the session when the reader does.
void start_input_reader(std::shared_ptr<EventQueue> queue) {
    std::thread([queue] {
        LineSplitter lines;
        std::vector<InputEvent> batch;
        std::vector<char> buffer(READ_SIZE);
        for (;;) {
            const long got = read_standard_input(buffer.data(), buffer.size());
            if (got <= 0) break;
            lines.feed(std::string_view(buffer.data(), std::size_t(got)), batch);
            if (!batch.empty()) queue->put_inputs(std::move(batch));
            // A moved-from vector has an unspecified state; clearing makes it safe to fill again.
            batch.clear();
        }
        lines.finish(batch);
        queue->put_inputs(std::move(batch));
    }).detach();
}
