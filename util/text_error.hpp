#pragma once

#include <stdexcept>
#include <string>

// An error in text from outside (a FEN, a move, an EPD line). It travels up
// to the session, which reports it and reads the next command.
struct TextError : std::runtime_error {
    explicit TextError(const std::string& message) : std::runtime_error(message) {}
};
