#include <cstdio>

#include "session/actions.hpp"
#include "session/session.hpp"

namespace {

void enter_xboard_mode() {
    Session& s = session();
    s.output_mode = XBOARD_OUTPUT;
    s.searcher.output_mode = XBOARD_OUTPUT;
    s.xboard_mode = true;
    std::printf("tellicsnoalias set 1 %s v%s\n", "Tarvold the Chess Engine!", REVISION_TEXT);
    std::printf("tellicsnoalias kibitz Tarvold! v%s says hello!\n", REVISION_TEXT);
}

}  // namespace

bool cmd_xboard(const Tokens&) {
    session().poll_stdin_handle = true;
    enter_xboard_mode();
    return true;
}

bool cmd_protover(const Tokens&) {
    const char* features[] = {"ping=1", "setboard=1", "playother=1", "san=0",   "usermove=1", "time=1",
                              "draw=1", "sigint=0",   "sigterm=1",   "reuse=1", "analyze=0"};
    for (const char* feature : features) std::printf("feature %s\n", feature);
    std::printf("feature myname=\"%s\"\n", session().program_name.c_str());
    for (const char* feature : {"colors=0", "ics=1", "name=1", "pause=1", "memory=1", "done=1"})
        std::printf("feature %s\n", feature);
    return true;
}

bool cmd_ping(const Tokens& t) {
    if (const std::string* token = required_argument(t)) std::printf("pong %s\n", token->c_str());
    return true;
}

bool cmd_ignored(const Tokens&) { return true; }
