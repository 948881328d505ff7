// Test-only relay: runs a program with a Windows pipe as its standard input
// and copies the relay's own standard input into that pipe.
//
//   relay PROGRAM [ARGUMENTS...]
//
// Under wine, a standard input that comes from a Linux pipe cannot be peeked
// with PeekNamedPipe, so a program started straight from a Linux test runner
// never sees its input waiting. The pipe made here is a Windows pipe. The
// program's standard output and error are the relay's own; the relay ends
// when the program does and returns its exit status.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

constexpr int RELAY_FAILURE = 125;

HANDLE pipe_input = nullptr;

// One argument quoted for the command line of CreateProcess: backslashes
// count only before a double quote, where they are doubled.
std::string quoted(const std::string& argument) {
    std::string text = "\"";
    std::size_t backslashes = 0;
    for (const char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        if (c == '"') backslashes = backslashes * 2 + 1;
        text.append(backslashes, '\\');
        backslashes = 0;
        text += c;
    }
    text.append(backslashes * 2, '\\');
    text += '"';
    return text;
}

// Copies standard input into the pipe until either side ends, then closes
// the pipe so that the program reads the end of its input.
DWORD WINAPI copy_input(void*) {
    const HANDLE source = GetStdHandle(STD_INPUT_HANDLE);
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(source, buffer, sizeof buffer, &got, nullptr) && got > 0) {
        DWORD done = 0;
        for (DWORD put = 0; put < got; put += done)
            if (!WriteFile(pipe_input, buffer + put, got - put, &done, nullptr)) return 0;
    }
    CloseHandle(pipe_input);
    return 0;
}

// The relay's own standard handle, as a copy the child can inherit.
HANDLE inheritable(DWORD which) {
    const HANDLE own = GetStdHandle(which);
    HANDLE copy = nullptr;
    if (own == nullptr || own == INVALID_HANDLE_VALUE ||
        !DuplicateHandle(GetCurrentProcess(), own, GetCurrentProcess(), &copy, 0, TRUE, DUPLICATE_SAME_ACCESS))
        return own;
    return copy;
}

int fail(const char* what) {
    std::fprintf(stderr, "relay: %s failed (error %lu)\n", what, GetLastError());
    return RELAY_FAILURE;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: relay PROGRAM [ARGUMENTS...]\n");
        return RELAY_FAILURE;
    }
    std::string command_line = quoted(argv[1]);
    for (int i = 2; i < argc; ++i) {
        command_line += ' ';
        command_line += quoted(argv[i]);
    }

    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE pipe_output = nullptr;
    if (!CreatePipe(&pipe_output, &pipe_input, &inherit, 0)) return fail("CreatePipe");
    // Only the reading end goes to the program: a writing end it held would
    // keep its input open for ever.
    if (!SetHandleInformation(pipe_input, HANDLE_FLAG_INHERIT, 0)) return fail("SetHandleInformation");

    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = pipe_output;
    startup.hStdOutput = inheritable(STD_OUTPUT_HANDLE);
    startup.hStdError = inheritable(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, command_line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process))
        return fail("CreateProcess");
    CloseHandle(pipe_output);
    CloseHandle(process.hThread);

    if (!CreateThread(nullptr, 0, copy_input, nullptr, 0, nullptr)) return fail("CreateThread");
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = RELAY_FAILURE;
    GetExitCodeProcess(process.hProcess, &status);
    // The copying thread may still wait on input nobody will read: end with
    // the program rather than with the input.
    ExitProcess(status);
}
