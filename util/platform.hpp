#pragma once

#include <cstddef>
#include <cstdint>

// The little the engine needs from the operating system. Nothing else in the
// engine knows which system it runs on.

// A monotonic clock in milliseconds.
std::uint64_t now_ms();

// The memory the machine could give the program now without paging out
// other programs, in bytes, or 0 when the system does not say.
std::uint64_t available_memory_bytes();

// Switches standard input, output and error to unbuffered mode.
void make_standard_streams_unbuffered();

// Reads what standard input has, up to size bytes, waiting until there is
// something: the number of bytes read, 0 at the end of the input, negative
// when the read fails. It goes round the C library's stream, so a thread
// blocked in it holds no lock that the rest of the program or its exit
// needs.
long read_standard_input(char* buffer, std::size_t size);

// Whether bytes wait in standard input that nobody has read yet. Only pipes
// and files answer yes; an interactive console says no, since a person
// typing needs no such care.
bool input_bytes_waiting();
