/*
 * Splits command text into words and does small character and number conversions. Both public
 * splitters share one loop and differ only in whether quotes and semicolons are special.
 */
#include "util/util.hpp"

#include <cctype>
#include <cstdlib>

namespace {

// The one splitter: white space always ends a word; with commands' rules a
// semicolon does too, and double quotes group text into one word.
Tokens split(std::string_view text, bool command_rules) {
    Tokens tokens;
    std::string current;
    bool quoted = false;
    for (char c : text) {
        // With command rules, a "b c";d gives the words a, b c and d.
        if (command_rules && c == '"') {
            quoted = !quoted;
        } else if (!quoted && (std::isspace(static_cast<unsigned char>(c)) || (command_rules && c == ';'))) {
            if (!current.empty()) tokens.push_back(std::move(current));
            // A moved-from string has no specified content, so it is cleared before the next word.
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty()) tokens.push_back(std::move(current));
    return tokens;
}

}  // namespace

Tokens tokenize(std::string_view text) { return split(text, true); }

Tokens split_words(std::string_view text) { return split(text, false); }

std::string to_upper(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

bool is_all_digits(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

long long parse_long(std::string_view text) {
    const std::string copy(text);
    // strtoll needs the terminating null that a view may lack; values out of range come back as
    // the nearest long long limit.
    return std::strtoll(copy.c_str(), nullptr, 10);
}
