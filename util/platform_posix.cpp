#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>

#include "util/platform.hpp"

std::uint64_t now_ms() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::uint64_t(ts.tv_sec) * 1000 + std::uint64_t(ts.tv_nsec) / 1000000;
}

// A command that arrives during the pause ends it at once, so an interface's
// move is read without waiting out the rest of the pause.
void idle_pause(int milliseconds) {
    pollfd fd{STDIN_FILENO, POLLIN, 0};
    poll(&fd, 1, milliseconds);
}

// Linux's own estimate counts the page cache it can drop; elsewhere the free
// pages are all there is to go by.
std::uint64_t available_memory_bytes() {
    if (std::FILE* meminfo = std::fopen("/proc/meminfo", "r")) {
        char line[256];
        unsigned long long kilobytes = 0;
        bool found = false;
        while (!found && std::fgets(line, sizeof line, meminfo))
            found = std::sscanf(line, "MemAvailable: %llu kB", &kilobytes) == 1;
        std::fclose(meminfo);
        if (found) return std::uint64_t(kilobytes) * 1024;
    }
    const long pages = sysconf(_SC_AVPHYS_PAGES);
    const long page_size = sysconf(_SC_PAGESIZE);
    return pages > 0 && page_size > 0 ? std::uint64_t(pages) * std::uint64_t(page_size) : 0;
}

void make_standard_streams_unbuffered() {
    std::setvbuf(stdin, nullptr, _IONBF, 0);
    std::setvbuf(stdout, nullptr, _IONBF, 0);
}

// A terminal and a pipe are both file descriptors here, so one poll serves
// the console and the interface alike. Standard input is unbuffered, so no
// byte can sit in a stdio buffer unseen by the poll.
bool input_waiting(bool /*handle_polling*/) {
    pollfd fd{STDIN_FILENO, POLLIN, 0};
    const int ready = poll(&fd, 1, 0);
    if (ready < 0) return true;
    return ready > 0 && (fd.revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL));
}
