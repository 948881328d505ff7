#include "session/settings.hpp"

#include <cassert>
#include <string>

#include "search/hash_memory.hpp"
#include "search/helper_threads.hpp"
#include "search/search_settings.hpp"
#include "search/time_control.hpp"
#include "session/actions.hpp"
#include "session/search_control.hpp"
#include "session/session.hpp"
#include "util/util.hpp"

namespace {

// Hash is the memory of all the hash tables together, as MEMORY sets it; the
// default is the tables the engine starts with.
long long hash_default() { return static_cast<long long>(HashSizes{}.bytes() / MEGABYTE); }
long long hash_max() { return static_cast<long long>(largest_hash_megabytes()); }
long long hash_value(const Session& s) { return static_cast<long long>(s.engine.table_sizes().bytes() / MEGABYTE); }
std::string set_hash(Session& s, long long megabytes) { return set_hash_memory(s, std::uint64_t(megabytes)); }

// Threads is the engine's own search thread and its helpers, as THREADS sets
// them; the engine starts on one.
long long threads_default() { return 1; }
long long threads_max() { return MAX_THREADS; }
long long threads_value(const Session& s) { return s.engine.threads(); }
std::string set_threads(Session& s, long long threads) { return set_search_threads(s, threads); }

long long zero() { return 0; }
long long no_value(const Session&) { return 0; }

std::string clear_hash(Session& s, long long) {
    s.engine.clear_table();
    return "";
}

// Pondering is xboard's hard and easy. A UCI interface that allows it sends
// go ponder, and under UCI the engine ponders only then, so there the
// setting changes nothing else.
long long ponder_value(const Session& s) { return s.ponder ? 1 : 0; }
std::string set_ponder(Session& s, long long on) {
    s.ponder = on != 0;
    if (!s.ponder) stop_pondering(s);
    return "";
}

// MultiPV is the number of best root moves a search reports, each with its
// own line; the move played is the best line's.
long long one() { return 1; }
long long multipv_max() { return MAX_MULTIPV; }
long long multipv_value(const Session& s) { return s.engine.search_settings().multipv; }
std::string set_multipv(Session& s, long long lines) {
    if (lines < 1 || lines > MAX_MULTIPV) return "MultiPV must be 1 to " + std::to_string(MAX_MULTIPV);
    SearchSettings wanted = s.engine.search_settings();
    wanted.multipv = int(lines);
    s.engine.set_settings(wanted);
    return "";
}

// Selective Search picks the search every worker runs from the next search
// on (see search/selective_search.hpp); a running search keeps its own.
long long selective_value(const Session& s) { return s.engine.search_settings().selective ? 1 : 0; }
std::string set_selective(Session& s, long long on) {
    SearchSettings wanted = s.engine.search_settings();
    wanted.selective = on != 0;
    s.engine.set_settings(wanted);
    return "";
}

// The engine's own book: OwnBook plays from it, Book File names it.
long long own_book_value(const Session& s) { return s.own_book.on ? 1 : 0; }
std::string set_own_book_setting(Session& s, long long on) {
    set_own_book(s, on != 0);
    return "";
}
std::string book_file_text(const Session& s) { return s.own_book.book.path(); }
std::string set_book_file_setting(Session& s, const std::string& path) { return set_book_file(s, path); }

// The strength limit: UCI_LimitStrength with UCI_Elo wins over Skill Level,
// as interfaces expect of an engine that offers both.
long long limit_strength_value(const Session& s) { return s.limit_strength ? 1 : 0; }
std::string set_limit_strength(Session& s, long long on) {
    s.limit_strength = on != 0;
    apply_strength(s);
    return "";
}
long long elo_default() { return DEFAULT_UCI_ELO; }
long long elo_max() { return STRENGTH_ELO_MAX; }
long long elo_value(const Session& s) { return s.uci_elo; }
std::string set_elo(Session& s, long long elo) {
    s.uci_elo = int(elo);
    apply_strength(s);
    return "";
}
long long skill_max() { return SKILL_LEVEL_MAX; }
long long skill_value(const Session& s) { return s.skill_level; }
std::string set_skill(Session& s, long long skill) {
    s.skill_level = int(skill);
    apply_strength(s);
    return "";
}

// Random Seed repeats the engine's random choices (the book's, the strength
// limit's) from the moment it is set; 0 draws a seed from the clock at
// start-up.
long long seed_max() { return 2147483647; }
long long seed_value(const Session& s) { return s.random_seed; }
std::string set_seed(Session& s, long long seed) {
    s.random_seed = seed;
    seed_choices(s);
    apply_strength(s);
    return "";
}

long long overhead_default() { return DEFAULT_MOVE_OVERHEAD_MS; }
long long overhead_max() { return MAX_MOVE_OVERHEAD_MS; }
long long overhead_value(const Session& s) { return s.move_overhead_ms; }
std::string set_overhead(Session& s, long long ms) {
    s.move_overhead_ms = ms;
    return "";
}

const Setting SETTINGS[] = {
    {"Hash", SettingType::SPIN, hash_default, 1, hash_max, "megabytes", hash_value, set_hash, "MEMORY", "memory",
     "memory=1"},
    {"Threads", SettingType::SPIN, threads_default, 1, threads_max, "a number", threads_value, set_threads, "THREADS",
     "cores", "smp=1"},
    {"Clear Hash", SettingType::BUTTON, zero, 0, zero, "", no_value, clear_hash, nullptr, nullptr, nullptr},
    {"Ponder", SettingType::CHECK, zero, 0, zero, "", ponder_value, set_ponder, nullptr, "hard, easy", nullptr},
    {"MultiPV", SettingType::SPIN, one, 1, multipv_max, "lines", multipv_value, set_multipv, nullptr, nullptr, nullptr},
    {"OwnBook", SettingType::CHECK, zero, 0, zero, "", own_book_value, set_own_book_setting, nullptr, nullptr, nullptr},
    {"Book File", SettingType::STRING, zero, 0, zero, FILE_TEXT, no_value, nullptr, nullptr, nullptr, nullptr,
     book_file_text, set_book_file_setting},
    {"Random Seed", SettingType::SPIN, zero, 0, seed_max, "a seed", seed_value, set_seed, nullptr, nullptr, nullptr},
    {"Move Overhead", SettingType::SPIN, overhead_default, 0, overhead_max, "milliseconds", overhead_value,
     set_overhead, nullptr, nullptr, nullptr},
    {"UCI_LimitStrength", SettingType::CHECK, zero, 0, zero, "", limit_strength_value, set_limit_strength, nullptr,
     nullptr, nullptr},
    {"UCI_Elo", SettingType::SPIN, elo_default, STRENGTH_ELO_MIN, elo_max, "an Elo", elo_value, set_elo, nullptr,
     nullptr, nullptr},
    {"Skill Level", SettingType::SPIN, skill_max, 0, skill_max, "a level", skill_value, set_skill, nullptr, nullptr,
     nullptr},
    {"Selective Search", SettingType::CHECK, zero, 0, zero, "", selective_value, set_selective, nullptr, nullptr,
     nullptr},
};

}  // namespace

std::span<const Setting> settings() { return SETTINGS; }

const Setting* find_setting(std::string_view name) {
    const std::string upper = to_upper(name);
    for (const Setting& setting : SETTINGS)
        if (upper == to_upper(setting.name)) return &setting;
    return nullptr;
}

const Setting& setting_named(std::string_view name) {
    const Setting* setting = find_setting(name);
    assert(setting != nullptr);
    return *setting;
}

std::string set_from_text(Session& s, const Setting& setting, std::string_view text, const CheckWords& words) {
    const std::string value(text);
    switch (setting.type) {
        case SettingType::STRING:
            return setting.set_text(s, value);
        case SettingType::BUTTON:
            return setting.set(s, 0);
        case SettingType::CHECK: {
            const std::string upper = to_upper(text);
            if (upper == to_upper(words.on)) return setting.set(s, 1);
            if (upper == to_upper(words.off)) return setting.set(s, 0);
            return std::string(setting.name) + " takes " + words.on + " or " + words.off + ", not " + value;
        }
        case SettingType::SPIN: {
            // More digits than a long long holds read as the largest one,
            // which is out of range.
            if (!text.empty() && is_all_digits(text)) {
                const long long n = parse_long(text);
                if (n >= setting.min && n <= setting.max()) return setting.set(s, n);
            }
            return std::string(setting.name) + " takes " + setting.takes + " from " + std::to_string(setting.min) +
                   " to " + std::to_string(setting.max()) + ", not " + value;
        }
    }
    return "";
}

std::string value_text(const Setting& setting, long long value, const CheckWords& words) {
    if (setting.type == SettingType::CHECK) return value != 0 ? words.on : words.off;
    return std::to_string(value);
}

bool names_file(const Setting& setting) {
    return setting.type == SettingType::STRING && std::string_view(setting.takes) == FILE_TEXT;
}
