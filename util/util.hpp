#pragma once

#include <string>
#include <string_view>
#include <vector>

using Tokens = std::vector<std::string>;

// Splits a line at white space and semicolons; double quotes group text
// (spaces included) into one token and are dropped; empty tokens are never
// produced. An unclosed quote runs to the end of the line.
Tokens tokenize(std::string_view text);

// Splits a line at white space only, as the UCI protocol reads its lines:
// quotes and semicolons are ordinary characters there.
Tokens split_words(std::string_view text);

std::string to_upper(std::string_view text);

bool is_all_digits(std::string_view text);

// Reads a decimal integer as strtol does: leading white space, an optional
// sign, digits up to the first non-digit; no digits at all read as 0.
long long parse_long(std::string_view text);
