#pragma once

#include <cstdint>
#include <string>

#include "util/text_error.hpp"

// The text the tool commands show of what the tools report, each piece
// ending in a line end.

// An EPD perft check: PASS or FAIL with the count, and for a failure the
// position and depth.
std::string epd_perft_text(const std::string& position, int depth, std::uint64_t expected, std::uint64_t count);

// An EPD best-move test, before its search and after it.
std::string epd_trying_text(const std::string& position, const std::string& best_move);
std::string epd_verdict_text(const std::string& position, const std::string& best_move, bool found);

// A PGN game the reader could not read: the error's context, then the error.
std::string pgn_error_text(const TextError& error);

// A PGN file that cannot be opened.
std::string pgn_unopened_text(const std::string& path);
