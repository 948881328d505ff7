#pragma once

#include <cstdint>

// The little the engine needs from the operating system. Nothing else in the
// engine knows which system it runs on.

// A monotonic clock in milliseconds.
std::uint64_t now_ms();

// The idle loop's pause: the given milliseconds, or less where the system can
// end it as soon as standard input has something to read.
void idle_pause(int milliseconds);

// The memory the machine could give the program now without paging out
// other programs, in bytes, or 0 when the system does not say.
std::uint64_t available_memory_bytes();

// Switches standard input and output to unbuffered mode.
void make_standard_streams_unbuffered();

// Whether a command line can be read from standard input now without waiting.
// The end of the input counts as waiting, so that the read that follows sees
// it. handle_polling is the mode an interface asks for (it polls the standard
// input handle itself rather than the console keyboard); on systems where
// both are the same test it changes nothing.
bool input_waiting(bool handle_polling);
