/*
 * Builds the messages as strings and prints nothing itself, so the calling command chooses the
 * output or the error sink.
 */
#include "session/tool_output.hpp"

std::string epd_perft_text(const std::string& position, int depth, std::uint64_t expected, std::uint64_t count) {
    if (count == expected) return "PASS " + std::to_string(count) + '\n';
    return "FAIL " + std::to_string(count) + "\nPosition " + position + " fails at depth " + std::to_string(depth) +
           ".\n";
}

std::string epd_trying_text(const std::string& position, const std::string& best_move) {
    return "Trying " + position + " bm " + best_move + '\n';
}

std::string epd_verdict_text(const std::string& position, const std::string& best_move, bool found) {
    // The second line end leaves a blank line between one test's pair of lines and the next.
    return (found ? "PASS: " : "FAIL: ") + position + " bm " + best_move + "\n\n";
}

std::string pgn_error_text(const TextError& error) {
    // No separator is added after the context, which runs straight into the message.
    return error.context + "Parse error reading PGN:" + error.what() + '\n';
}

std::string pgn_unopened_text(const std::string& path) { return "Cannot open the PGN file \"" + path + "\"\n"; }
