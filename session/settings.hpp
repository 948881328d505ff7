#pragma once

#include <span>
#include <string>
#include <string_view>

struct Session;

// The engine's settings, one table from which all three faces are read: the
// UCI handshake's option lines and setoption, xboard's feature option lines
// and its option command, and the console's OPTION (which xboard's command
// is, since the two share the command table). A new setting is one row and
// the code it sets.

// The kinds of setting the interfaces' dialogs know: a box that is on or
// off, a whole number in a range, a button, which has no value and acts
// when pressed, and a text (empty by default), such as a file's name.
enum class SettingType { CHECK, SPIN, BUTTON, STRING };

struct Setting {
    const char* name;  // any case on input; the protocols show it as written here
    SettingType type;
    long long (*default_value)();
    long long min;       // a spin's smallest value
    long long (*max)();  // a spin's largest, which may depend on the machine
    // What a spin's number is, in a refusal ("megabytes"); what a string's
    // text is, which xboard's dialog is told too: FILE_TEXT for a file.
    const char* takes;
    long long (*value)(const Session& s);  // now: a spin's number, a check's 1 or 0, a button's 0
    // Sets the value (0 presses a button): an empty text, or why the setting
    // stays as it was. A value out of range is refused too, so that the
    // protocols' own forms can pass on the numbers they read.
    std::string (*set)(Session& s, long long value);
    // Forms of the setting a protocol has of its own, or nullptr: the
    // console's command, xboard's command or commands, and the feature by
    // which the engine offers xboard's (nullptr when xboard sends them
    // unasked). xboard is offered an option line only for a setting without
    // a form of its own.
    const char* console_form;
    const char* xboard_form;
    const char* xboard_feature;
    // A string's text now, and its setter: an empty text, or why the
    // setting stays as it was. A string has no number, so the two above are
    // unused.
    std::string (*text)(const Session& s) = nullptr;
    std::string (*set_text)(Session& s, const std::string& text) = nullptr;
};

inline constexpr const char* FILE_TEXT = "a file";

std::span<const Setting> settings();

// The setting of that name, in any case, or nullptr.
const Setting* find_setting(std::string_view name);

// A setting the engine's own code refers to: it is in the table.
const Setting& setting_named(std::string_view name);

// How a face writes a check's two values: UCI's true and false, xboard's
// (and the console's) 1 and 0.
struct CheckWords {
    const char* on;
    const char* off;
};
inline constexpr CheckWords UCI_CHECK_WORDS{"true", "false"};
inline constexpr CheckWords XBOARD_CHECK_WORDS{"1", "0"};

// Sets a setting from the value text a face read (ignored for a button): a
// spin's digits in its range, a check's words in any case, a string's text
// as it is. An empty text once set, or why the setting stays as it was.
std::string set_from_text(Session& s, const Setting& setting, std::string_view text, const CheckWords& words);

// A value as the face writes it: a spin's number, a check's word.
std::string value_text(const Setting& setting, long long value, const CheckWords& words);

// A string that names a file: xboard's dialog offers to browse for it.
bool names_file(const Setting& setting);
