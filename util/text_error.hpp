#pragma once

#include <stdexcept>
#include <string>

// An error in text from outside (a FEN, a move, an EPD line). It travels up
// to the session, which reports it and reads the next command. A reader may
// add what it was looking at (the position a move was read in, say): lines,
// each with its line end, that the session writes before the message.
struct TextError : std::runtime_error {
    explicit TextError(const std::string& message) : std::runtime_error(message) {}
    TextError(const std::string& message, std::string context_lines)
        : std::runtime_error(message), context(std::move(context_lines)) {}

    std::string context;
};
