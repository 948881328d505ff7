#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdio>

#include "util/platform.hpp"

namespace {

enum class InputKind { CONSOLE, PIPE };

struct StandardInput {
    HANDLE handle = nullptr;
    InputKind kind = InputKind::PIPE;
};

// Standard input is looked at once: a handle whose console mode can be read
// is a console, anything else (a pipe, a file, no input at all) is a pipe.
const StandardInput& standard_input() {
    static const StandardInput input = [] {
        StandardInput found;
        found.handle = GetStdHandle(STD_INPUT_HANDLE);
        DWORD mode = 0;
        if (found.handle != nullptr && found.handle != INVALID_HANDLE_VALUE && GetConsoleMode(found.handle, &mode))
            found.kind = InputKind::CONSOLE;
        return found;
    }();
    return input;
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

std::uint64_t available_memory_bytes() {
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    return GlobalMemoryStatusEx(&status) ? std::uint64_t(status.ullAvailPhys) : 0;
}

void make_standard_streams_unbuffered() {
    std::setvbuf(stdin, nullptr, _IONBF, 0);
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    std::setvbuf(stderr, nullptr, _IONBF, 0);
}

// A console in line mode hands over a whole line with its CR LF; the CR is
// white space to the tokenizer. A pipe whose writer has gone reads as the
// end of the input.
long read_standard_input(char* buffer, std::size_t size) {
    const StandardInput& input = standard_input();
    DWORD got = 0;
    if (!ReadFile(input.handle, buffer, DWORD(size), &got, nullptr))
        return GetLastError() == ERROR_BROKEN_PIPE ? 0 : -1;
    return long(got);
}

// A peek that fails counts as waiting: the read that follows then sees the
// end of the input (a closed pipe) or reads a file that never blocks.
bool input_bytes_waiting() {
    const StandardInput& input = standard_input();
    if (input.kind == InputKind::CONSOLE) return false;
    DWORD available = 0;
    if (!PeekNamedPipe(input.handle, nullptr, 0, nullptr, &available, nullptr)) return true;
    return available != 0;
}
