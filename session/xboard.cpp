#include <string>

#include "notation/notation.hpp"
#include "session/actions.hpp"
#include "session/search_control.hpp"
#include "session/session.hpp"
#include "session/settings.hpp"

namespace {

void enter_xboard_mode(Session& s) {
    s.output_mode = XBOARD_OUTPUT;
    s.xboard_mode = true;
    s.sink.out(std::string("tellicsnoalias set 1 Tarvold the Chess Engine! v") + REVISION_TEXT + "\n");
    s.sink.out(std::string("tellicsnoalias kibitz Tarvold! v") + REVISION_TEXT + " says hello!\n");
}

// A setting as xboard's feature option declares it: the name, the type and
// the current value, and a spin's range.
std::string option_feature(Session& s, const Setting& setting) {
    std::string text = setting.name;
    switch (setting.type) {
        case SettingType::BUTTON:
            return text + " -button";
        case SettingType::CHECK:
            return text + " -check " + value_text(setting, setting.value(s), XBOARD_CHECK_WORDS);
        case SettingType::SPIN:
            return text + " -spin " + std::to_string(setting.value(s)) + " " + std::to_string(setting.min) + " " +
                   std::to_string(setting.max());
        case SettingType::STRING:
            return text + (names_file(setting) ? " -file " : " -string ") + setting.text(s);
    }
    return text;
}

}  // namespace

bool cmd_xboard(Session& s, const Tokens&) {
    enter_xboard_mode(s);
    return true;
}

bool cmd_protover(Session& s, const Tokens&) {
    const char* features[] = {"ping=1", "setboard=1", "playother=1", "san=0",   "usermove=1", "time=1",
                              "draw=1", "sigint=0",   "sigterm=1",   "reuse=1", "analyze=1"};
    for (const char* feature : features) s.sink.out(std::string("feature ") + feature + "\n");
    s.sink.out(std::string("feature myname=\"") + ENGINE_NAME + " " + REVISION_TEXT + "\"\n");
    for (const char* feature : {"colors=0", "ics=1", "name=1", "pause=1"})
        s.sink.out(std::string("feature ") + feature + "\n");
    // The settings: those with commands of xboard's own are offered by their
    // features, the rest as options.
    for (const Setting& setting : settings())
        if (setting.xboard_feature) s.sink.out(std::string("feature ") + setting.xboard_feature + "\n");
    for (const Setting& setting : settings())
        if (!setting.xboard_form) s.sink.out("feature option=\"" + option_feature(s, setting) + "\"\n");
    s.sink.out("feature done=1\n");
    return true;
}

// The interface must not hear pong before the move it is owed: the answer
// then waits until the engine has moved.
bool cmd_ping(Session& s, const Tokens& t) {
    const std::string* token = required_argument(s, t);
    if (!token) return true;
    if (move_owed(s))
        run_after_move(s, "ping " + *token);
    else
        s.sink.out("pong " + *token + "\n");
    return true;
}

bool cmd_ignored(Session&, const Tokens&) { return true; }

bool cmd_hard(Session& s, const Tokens&) {
    setting_named("Ponder").set(s, 1);
    return true;
}

bool cmd_easy(Session& s, const Tokens&) {
    setting_named("Ponder").set(s, 0);
    return true;
}

bool cmd_move_now(Session& s, const Tokens&) {
    move_now(s);
    return true;
}

bool cmd_status(Session& s, const Tokens&) {
    const std::string line = search_status_line(s);
    if (!line.empty()) s.sink.out(line + "\n");
    return true;
}

// Analysis thinks about the position on the board, whoever is to move, and
// starts again whenever the position changes; it never plays a move.
bool cmd_analyze(Session& s, const Tokens&) {
    s.analyzing = true;
    if (s.position_refused) tell_position_refused(s);
    return true;
}

bool cmd_exit(Session& s, const Tokens&) {
    stop_analysing(s);
    return true;
}

bool cmd_hint(Session& s, const Tokens&) {
    const Move m = hint_move(s);
    if (m != NULL_MOVE) s.sink.out("Hint: " + to_coordinate(m) + "\n");
    return true;
}

bool cmd_pause(Session& s, const Tokens&) {
    pause_thinking(s);
    return true;
}

bool cmd_resume(Session& s, const Tokens&) {
    resume_thinking(s);
    return true;
}

// The game is over, whatever the board says: the engine plays no more moves
// in it.
bool cmd_result(Session& s, const Tokens&) {
    s.engine_running = false;
    return true;
}
