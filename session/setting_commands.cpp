#include <string>

#include "session/actions.hpp"
#include "session/session.hpp"
#include "session/settings.hpp"
#include "util/util.hpp"

namespace {

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// One line of the listing: the setting as OPTION sets it, with its current
// value, then its type, its range and the console's own command for it.
std::string listing_line(Session& s, const Setting& setting) {
    std::string line = setting.name;
    switch (setting.type) {
        case SettingType::BUTTON:
            return line.append(" (button)");
        case SettingType::CHECK:
            line.append("=").append(value_text(setting, setting.value(s), XBOARD_CHECK_WORDS));
            line.append(" (check, ").append(XBOARD_CHECK_WORDS.on).append(" or ").append(XBOARD_CHECK_WORDS.off);
            break;
        case SettingType::SPIN:
            line.append("=").append(std::to_string(setting.value(s)));
            line.append(" (spin, ").append(std::to_string(setting.min)).append(" to ");
            line.append(std::to_string(setting.max()));
            break;
        case SettingType::STRING:
            line.append("=").append(setting.text(s)).append(" (string, ").append(setting.takes);
            break;
    }
    if (setting.console_form) line.append("; also ").append(setting.console_form);
    return line.append(")");
}

}  // namespace

// OPTION NAME=VALUE sets a setting, OPTION NAME presses a button, and OPTION
// alone lists them all. It is xboard's option command as well, which names
// the settings the feature list offers; a name may hold spaces. A string
// may be set to the empty text (OPTION Book File=); its words are joined by
// single spaces.
bool cmd_option(Session& s, const Tokens& t) {
    if (t.size() < 2) {
        for (const Setting& setting : settings()) s.sink.out(listing_line(s, setting) + "\n");
        return true;
    }
    std::string text;
    for (std::size_t i = 1; i < t.size(); ++i) text += (i > 1 ? " " : "") + t[i];
    const std::size_t equals = text.find('=');
    const std::string name = trimmed(text.substr(0, equals));
    if (name.empty()) {
        report_error(s, "OPTION needs the name of a setting", t);
        return true;
    }
    const Setting* setting = find_setting(name);
    if (!setting) {
        report_error(s, "no setting named " + name, t);
        return true;
    }
    const std::string value = equals == std::string::npos ? "" : trimmed(text.substr(equals + 1));
    std::string refusal;
    if (setting->type == SettingType::BUTTON && equals != std::string::npos)
        refusal = std::string(setting->name) + " is a button and takes no value";
    else if (setting->type != SettingType::BUTTON && value.empty() &&
             !(setting->type == SettingType::STRING && equals != std::string::npos))
        refusal = std::string(setting->name) + " needs a value";
    else
        refusal = set_from_text(s, *setting, value, XBOARD_CHECK_WORDS);
    if (!refusal.empty()) report_error(s, refusal, t);
    return true;
}
