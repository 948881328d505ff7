#include "session/uci_options.hpp"

#include <algorithm>
#include <string>

#include "session/settings.hpp"

namespace {

// How UCI writes an empty text: a string's default, and a value an
// interface sends to clear one.
constexpr const char* UCI_EMPTY_TEXT = "<empty>";

// What follows the name in the handshake: the type, and the default and
// range of those that have them.
std::string declaration(const Setting& setting) {
    switch (setting.type) {
        case SettingType::BUTTON:
            return "type button";
        case SettingType::CHECK:
            return "type check default " + value_text(setting, setting.default_value(), UCI_CHECK_WORDS);
        case SettingType::SPIN:
            return "type spin default " + std::to_string(setting.default_value()) + " min " +
                   std::to_string(setting.min) + " max " + std::to_string(setting.max());
        case SettingType::STRING:
            return std::string("type string default ") + UCI_EMPTY_TEXT;
    }
    return "";
}

// The words from first up to the word stop (or the end), joined by spaces.
std::string joined(Tokens::const_iterator first, Tokens::const_iterator last) {
    std::string text;
    for (auto word = first; word != last; ++word) text += (text.empty() ? "" : " ") + *word;
    return text;
}

}  // namespace

std::string uci_option_lines() {
    std::string lines;
    for (const Setting& setting : settings())
        lines += std::string("option name ") + setting.name + ' ' + declaration(setting) + '\n';
    return lines;
}

std::string set_uci_option(Session& s, const Tokens& words) {
    const auto name_word = std::find(words.begin(), words.end(), "name");
    if (name_word == words.end()) return "setoption needs a name";
    const auto value_word = std::find(name_word + 1, words.end(), "value");
    const std::string name = joined(name_word + 1, value_word);
    std::string value = value_word == words.end() ? "" : joined(value_word + 1, words.end());
    const Setting* setting = find_setting(name);
    if (!setting) return "no option named " + name;
    if (setting->type == SettingType::STRING && value == UCI_EMPTY_TEXT) value.clear();
    return set_from_text(s, *setting, value, UCI_CHECK_WORDS);
}
