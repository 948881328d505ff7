#include <gtest/gtest.h>

#include "session/commands.hpp"
#include "session/session.hpp"

namespace {

struct DuringSearchCase {
    const char* line;
    DuringSearch effect;
};

// What each kind of line does to a running search. Reading, the search's own
// controls, notices the engine ignores and unknown words leave it running; a
// setting restarts it with the time spent kept; anything that may change the
// game or the engine's part in it stops it.
TEST(DuringSearch, EachCommandMeetsTheSearchAsItsEffectAsks) {
    const DuringSearchCase cases[] = {
        {"", RUNS_AT_ONCE},
        {"   ", RUNS_AT_ONCE},
        {"frobnicate", RUNS_AT_ONCE},
        {"fen", RUNS_AT_ONCE},
        {"DISP", RUNS_AT_ONCE},
        {"eval", RUNS_AT_ONCE},
        {"moves", RUNS_AT_ONCE},
        {"dtc", RUNS_AT_ONCE},
        {"help", RUNS_AT_ONCE},
        {"hint", RUNS_AT_ONCE},
        {"hash", RUNS_AT_ONCE},
        {"computer", RUNS_AT_ONCE},
        {"draw", RUNS_AT_ONCE},
        {"accepted ping", RUNS_AT_ONCE},
        {"rejected san", RUNS_AT_ONCE},
        {"bk", RUNS_AT_ONCE},
        {"rating 2100 1900", RUNS_AT_ONCE},
        {"name Somebody Else", RUNS_AT_ONCE},
        {"ics freechess.org", RUNS_AT_ONCE},
        {"random", RUNS_AT_ONCE},
        {"variant normal", RUNS_AT_ONCE},
        {"protover 2", RUNS_AT_ONCE},
        {"ping 4", RUNS_AT_ONCE},
        {"time 3000", RUNS_AT_ONCE},
        {"otim 3000", RUNS_AT_ONCE},
        {"?", RUNS_AT_ONCE},
        {"pause", RUNS_AT_ONCE},
        // A setting named alone shows it, or reports its missing value.
        {"memory", RUNS_AT_ONCE},
        {"threads", RUNS_AT_ONCE},
        {"sd", RUNS_AT_ONCE},
        {"option", RUNS_AT_ONCE},
        {"st 5", RESTARTS_SEARCH},
        {"sd 12", RESTARTS_SEARCH},
        {"level 40 5 0", RESTARTS_SEARCH},
        {"memory 64", RESTARTS_SEARCH},
        {"threads 2", RESTARTS_SEARCH},
        {"cores 2", RESTARTS_SEARCH},
        {"option Hash=64", RESTARTS_SEARCH},
        {"option Clear Hash", RESTARTS_SEARCH},
        {"usermove e7e5", STOPS_SEARCH},
        {"move e7e5", STOPS_SEARCH},
        {"new", STOPS_SEARCH},
        {"force", STOPS_SEARCH},
        {"go", STOPS_SEARCH},
        {"white", STOPS_SEARCH},
        {"black", STOPS_SEARCH},
        {"playother", STOPS_SEARCH},
        {"setboard 8/8/8/8/8/8/8/K1k5 w - - 0 1", STOPS_SEARCH},
        {"undo", STOPS_SEARCH},
        {"remove", STOPS_SEARCH},
        {"result 1-0 {White mates}", STOPS_SEARCH},
        {"edit", STOPS_SEARCH},
        {"analyze", STOPS_SEARCH},
        {"exit", STOPS_SEARCH},
        {"bench 5", STOPS_SEARCH},
        {"perft 5", STOPS_SEARCH},
        {"quit", STOPS_SEARCH},
    };
    TextSink sink;
    const Session session(sink);
    for (const DuringSearchCase& c : cases) EXPECT_EQ(during_search(session, c.line), c.effect) << '"' << c.line << '"';
}

}  // namespace
