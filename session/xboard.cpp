#include <cstdio>
#include <string>

#include "notation/notation.hpp"
#include "session/actions.hpp"
#include "session/search_control.hpp"
#include "session/session.hpp"
#include "session/settings.hpp"

namespace {

void enter_xboard_mode() {
    Session& s = session();
    s.output_mode = XBOARD_OUTPUT;
    s.xboard_mode = true;
    std::printf("tellicsnoalias set 1 %s v%s\n", "Tarvold the Chess Engine!", REVISION_TEXT);
    std::printf("tellicsnoalias kibitz Tarvold! v%s says hello!\n", REVISION_TEXT);
}

// A setting as xboard's feature option declares it: the name, the type and
// the current value, and a spin's range.
std::string option_feature(const Setting& setting) {
    std::string text = setting.name;
    switch (setting.type) {
        case SettingType::BUTTON:
            return text + " -button";
        case SettingType::CHECK:
            return text + " -check " + value_text(setting, setting.value(), XBOARD_CHECK_WORDS);
        case SettingType::SPIN:
            return text + " -spin " + std::to_string(setting.value()) + " " + std::to_string(setting.min) + " " +
                   std::to_string(setting.max());
    }
    return text;
}

}  // namespace

bool cmd_xboard(const Tokens&) {
    enter_xboard_mode();
    return true;
}

bool cmd_protover(const Tokens&) {
    const char* features[] = {"ping=1", "setboard=1", "playother=1", "san=0",   "usermove=1", "time=1",
                              "draw=1", "sigint=0",   "sigterm=1",   "reuse=1", "analyze=1"};
    for (const char* feature : features) std::printf("feature %s\n", feature);
    std::printf("feature myname=\"%s %s\"\n", ENGINE_NAME, REVISION_TEXT);
    for (const char* feature : {"colors=0", "ics=1", "name=1", "pause=1"}) std::printf("feature %s\n", feature);
    // The settings: those with commands of xboard's own are offered by their
    // features, the rest as options.
    for (const Setting& setting : settings())
        if (setting.xboard_feature) std::printf("feature %s\n", setting.xboard_feature);
    for (const Setting& setting : settings())
        if (!setting.xboard_form) std::printf("feature option=\"%s\"\n", option_feature(setting).c_str());
    std::printf("feature done=1\n");
    return true;
}

// The interface must not hear pong before the move it is owed: the answer
// then waits until the engine has moved.
bool cmd_ping(const Tokens& t) {
    const std::string* token = required_argument(t);
    if (!token) return true;
    if (move_owed())
        run_after_move("ping " + *token);
    else
        std::printf("pong %s\n", token->c_str());
    return true;
}

bool cmd_ignored(const Tokens&) { return true; }

bool cmd_hard(const Tokens&) {
    setting_named("Ponder").set(1);
    return true;
}

bool cmd_easy(const Tokens&) {
    setting_named("Ponder").set(0);
    return true;
}

bool cmd_move_now(const Tokens&) {
    move_now();
    return true;
}

bool cmd_status(const Tokens&) {
    const std::string line = search_status_line();
    if (!line.empty()) std::printf("%s\n", line.c_str());
    return true;
}

// Analysis thinks about the position on the board, whoever is to move, and
// starts again whenever the position changes; it never plays a move.
bool cmd_analyze(const Tokens&) {
    session().analyzing = true;
    if (session().position_refused) tell_position_refused();
    return true;
}

bool cmd_exit(const Tokens&) {
    stop_analysing();
    return true;
}

bool cmd_hint(const Tokens&) {
    const Move m = hint_move();
    if (m != NULL_MOVE) std::printf("Hint: %s\n", to_coordinate(m).c_str());
    return true;
}

bool cmd_pause(const Tokens&) {
    pause_thinking();
    return true;
}

bool cmd_resume(const Tokens&) {
    resume_thinking();
    return true;
}

// The game is over, whatever the board says: the engine plays no more moves
// in it.
bool cmd_result(const Tokens&) {
    session().engine_running = false;
    return true;
}
