#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <conio.h>
#include <windows.h>

#include <cstdio>

#include "util/platform.hpp"

namespace {

// Console input modes that would fill the input queue with window-size and
// mouse events the engine never reads.
constexpr DWORD WINDOW_AND_MOUSE_INPUT = ENABLE_WINDOW_INPUT | ENABLE_MOUSE_INPUT;

enum class InputKind { CONSOLE, PIPE };

struct StandardInput {
    HANDLE handle = nullptr;
    InputKind kind = InputKind::PIPE;
    bool console_prepared = false;
};

// Standard input is looked at once: a handle whose console mode can be read
// is a console, anything else (a pipe, a file, no input at all) is peeked.
StandardInput& standard_input() {
    static StandardInput input = [] {
        StandardInput found;
        found.handle = GetStdHandle(STD_INPUT_HANDLE);
        DWORD mode = 0;
        if (found.handle != nullptr && found.handle != INVALID_HANDLE_VALUE && GetConsoleMode(found.handle, &mode))
            found.kind = InputKind::CONSOLE;
        return found;
    }();
    return input;
}

// An interface polling a console: keep only key events in the queue and drop
// what was typed before.
void prepare_console(StandardInput& input) {
    DWORD mode = 0;
    if (GetConsoleMode(input.handle, &mode)) SetConsoleMode(input.handle, mode & ~WINDOW_AND_MOUSE_INPUT);
    FlushConsoleInputBuffer(input.handle);
    input.console_prepared = true;
}

// A peek that fails counts as waiting: the read that follows then sees the
// end of the input (a closed pipe) or reads a file that never blocks.
bool pipe_input_waiting(HANDLE handle) {
    DWORD available = 0;
    if (!PeekNamedPipe(handle, nullptr, 0, nullptr, &available, nullptr)) return true;
    return available != 0;
}

}  // namespace

std::uint64_t now_ms() {
    LARGE_INTEGER frequency;
    LARGE_INTEGER counter;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&counter);
    const std::uint64_t ticks = std::uint64_t(counter.QuadPart);
    const std::uint64_t per_second = std::uint64_t(frequency.QuadPart);
    // Whole seconds and the remainder apart, so that ticks * 1000 never wraps.
    return ticks / per_second * 1000 + ticks % per_second * 1000 / per_second;
}

void idle_pause(int milliseconds) { Sleep(milliseconds > 0 ? DWORD(milliseconds) : 0); }

std::uint64_t available_memory_bytes() {
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    return GlobalMemoryStatusEx(&status) ? std::uint64_t(status.ullAvailPhys) : 0;
}

void make_standard_streams_unbuffered() {
    std::setvbuf(stdin, nullptr, _IONBF, 0);
    std::setvbuf(stdout, nullptr, _IONBF, 0);
}

// At the console before XBOARD a key press is enough: the read that follows
// waits for the rest of the line. Piped input is peeked in both modes, so an
// interface's commands are read before and after XBOARD alike.
bool input_waiting(bool handle_polling) {
    StandardInput& input = standard_input();
    if (input.kind == InputKind::PIPE) return pipe_input_waiting(input.handle);
    if (!handle_polling) return _kbhit() != 0;
    if (!input.console_prepared) prepare_console(input);
    DWORD events = 0;
    if (!GetNumberOfConsoleInputEvents(input.handle, &events)) return true;
    return events > 1;
}
