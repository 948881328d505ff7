#pragma once

#include <string>

#include "util/util.hpp"

struct Session;

// The engine's settings as UCI options, as the handshake announces them: one
// "option name ... type ..." line each, with the default value.
std::string uci_option_lines();

// setoption's words: "name", the option's name (one or more words, any
// case), then optionally "value" and the value. Sets the option and returns
// an empty text, or returns what is wrong and changes nothing.
std::string set_uci_option(Session& s, const Tokens& words);
