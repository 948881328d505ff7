#include "session/event_queue.hpp"

#include <chrono>
#include <thread>

#include "util/platform.hpp"

namespace {

constexpr std::size_t LINE_LIMIT = 4095;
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
    changed.notify_all();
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
    const auto ready = [this, what] {
        if (!reports.empty()) return true;
        if (what == REPORT_OR_INTERRUPT) return interrupted();
        return what == REPORT_OR_INPUT && !inputs.empty();
    };
    if (timeout_ms < 0)
        changed.wait(hold, ready);
    else
        changed.wait_for(hold, std::chrono::milliseconds(timeout_ms), ready);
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

// The reader keeps no state but its unfinished line; it runs until the input
// ends and is never joined (the program may end while it waits in a read).
void start_input_reader(EventQueue& queue) {
    std::thread([&queue] {
        std::string partial;
        std::vector<InputEvent> batch;
        std::vector<char> buffer(READ_SIZE);
        auto end_line = [&] {
            const std::size_t nul = partial.find('\0');
            batch.push_back({false, nul == std::string::npos ? partial : partial.substr(0, nul)});
            partial.clear();
        };
        for (;;) {
            const long got = read_standard_input(buffer.data(), buffer.size());
            if (got <= 0) break;
            for (long i = 0; i < got; ++i) {
                if (buffer[std::size_t(i)] == '\n') {
                    end_line();
                    continue;
                }
                partial += buffer[std::size_t(i)];
                if (partial.size() == LINE_LIMIT) end_line();
            }
            if (!batch.empty()) queue.put_inputs(std::move(batch));
            batch.clear();
        }
        if (!partial.empty()) end_line();
        batch.push_back({true, {}});
        queue.put_inputs(std::move(batch));
    }).detach();
}
