#include "session/uci_options.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "search/hash_memory.hpp"
#include "search/helper_threads.hpp"
#include "session/actions.hpp"
#include "session/session.hpp"

namespace {

// Each setter gets the value text (empty for a button) and returns what is
// wrong with it, or an empty text once the option is set. The declaration
// is what follows the name in the handshake.
struct UciOption {
    const char* name;
    std::string (*declaration)();
    std::string (*set)(const std::string& value);
};

// Hash is the memory of all the hash tables together, as MEMORY sets it; the
// default is the tables the engine starts with.
std::string hash_declaration() {
    return "type spin default " + std::to_string(HashSizes{}.bytes() / MEGABYTE) + " min 1 max " +
           std::to_string(largest_hash_megabytes());
}

// A spin option's value: digits only, at most max_digits of them (so that
// the number fits a long), from 1 to largest; nothing otherwise.
std::optional<long long> spin_value(const std::string& value, std::size_t max_digits, long long largest) {
    if (value.empty() || value.size() > max_digits || !is_all_digits(value)) return std::nullopt;
    const long long n = parse_long(value);
    if (n < 1 || n > largest) return std::nullopt;
    return n;
}

// Digits enough for any budget.
constexpr std::size_t HASH_VALUE_MAX_DIGITS = 12;

std::string set_hash(const std::string& value) {
    const std::uint64_t largest = largest_hash_megabytes();
    const std::optional<long long> megabytes =
        spin_value(value, HASH_VALUE_MAX_DIGITS, static_cast<long long>(largest));
    if (!megabytes) return "Hash takes megabytes from 1 to " + std::to_string(largest) + ", not " + value;
    return set_hash_memory(std::uint64_t(*megabytes));
}

// Threads is the engine's own search thread and its helpers, as THREADS sets
// them; the engine starts on one.
std::string threads_declaration() { return "type spin default 1 min 1 max " + std::to_string(MAX_THREADS); }

// Digits enough for the largest count.
constexpr std::size_t THREADS_VALUE_MAX_DIGITS = 3;

std::string set_threads(const std::string& value) {
    const std::optional<long long> threads = spin_value(value, THREADS_VALUE_MAX_DIGITS, MAX_THREADS);
    if (!threads) return "Threads takes a number from 1 to " + std::to_string(MAX_THREADS) + ", not " + value;
    return set_search_threads(*threads);
}

std::string clear_hash(const std::string&) {
    session().searcher.trans_table.clear();
    return "";
}

// The engine thinks on the opponent's time only when told "go ponder", so
// the option needs nothing more than a valid value.
std::string set_ponder(const std::string& value) {
    const std::string v = to_upper(value);
    return v == "TRUE" || v == "FALSE" ? "" : "Ponder takes true or false, not " + value;
}

std::string button() { return "type button"; }

std::string check_default_false() { return "type check default false"; }

const UciOption OPTIONS[] = {
    {"Hash", hash_declaration, set_hash},
    {"Threads", threads_declaration, set_threads},
    {"Clear Hash", button, clear_hash},
    {"Ponder", check_default_false, set_ponder},
};

// The words from first up to the word stop (or the end), joined by spaces.
std::string joined(Tokens::const_iterator first, Tokens::const_iterator last) {
    std::string text;
    for (auto word = first; word != last; ++word) text += (text.empty() ? "" : " ") + *word;
    return text;
}

}  // namespace

std::string uci_option_lines() {
    std::string lines;
    for (const UciOption& option : OPTIONS)
        lines += std::string("option name ") + option.name + ' ' + option.declaration() + '\n';
    return lines;
}

std::string set_uci_option(const Tokens& words) {
    const auto name_word = std::find(words.begin(), words.end(), "name");
    if (name_word == words.end()) return "setoption needs a name";
    const auto value_word = std::find(name_word + 1, words.end(), "value");
    const std::string name = joined(name_word + 1, value_word);
    const std::string value = value_word == words.end() ? "" : joined(value_word + 1, words.end());
    for (const UciOption& option : OPTIONS)
        if (to_upper(name) == to_upper(option.name)) return option.set(value);
    return "no option named " + name;
}
