#include "session/uci.hpp"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

#include "board/apply.hpp"
#include "notation/fen.hpp"
#include "search/search.hpp"
#include "session/actions.hpp"
#include "session/search_control.hpp"
#include "session/session.hpp"
#include "session/uci_go.hpp"
#include "session/uci_info.hpp"
#include "session/uci_options.hpp"
#include "session/uci_position.hpp"
#include "util/text_error.hpp"

namespace {

// The search a go started, as far as the interface's side of it goes. The
// session's thread alone touches it: reports reach it through the inbox.
struct UciSearchState {
    // go infinite and go ponder: the move waits for stop (or ponderhit),
    // even when the search is over before.
    bool holding = false;
    std::optional<SearchResult> held;
    Board root;
    bool pondering = false;
    // What the move may take from go on, once ponderhit comes; -1 for no
    // limit.
    std::int64_t time_allowed = -1;
    int mate = 0;          // stop at a mate this fast (moves)
    IterationReport last;  // the latest iteration shown
};

UciSearchState& uci_state() {
    static UciSearchState state;
    return state;
}

void announce(const Board& root, const SearchResult& result) {
    std::fputs(uci_result_lines(root, result, uci_state().last).c_str(), stdout);
}

// A move the interface may no longer wait for: the held one is announced, a
// running search is stopped and announces its own.
void release_move() {
    UciSearchState& state = uci_state();
    state.holding = false;
    state.pondering = false;
    if (state.held) {
        announce(state.root, *state.held);
        state.held.reset();
    }
}

// Commands that change the game or the settings end the search first, so
// that every go has its bestmove and nothing changes under a search.
void conclude_uci_search() {
    release_move();
    conclude_search();
}

// What the engine tells the interface about a command it cannot carry out;
// interfaces show these lines to the user.
void report(const std::string& text) { std::printf("info string %s\n", text.c_str()); }

bool uci_uci(const Tokens&) {
    enter_uci_mode();
    return true;
}

bool uci_isready(const Tokens&) {
    std::fputs("readyok\n", stdout);
    return true;
}

bool uci_go(const Tokens& words) {
    conclude_uci_search();
    const Board& root = session().game.board();
    const UciGo go = read_uci_go(words);
    const UciSearch search = uci_search(go, root);
    if (!go.searchmoves.empty() && search.limits.root_moves.empty())
        report("searchmoves names no legal move here: every move is searched");
    UciSearchState& state = uci_state();
    state = UciSearchState{};
    state.holding = go.infinite || go.ponder;
    state.root = root;
    state.pondering = go.ponder;
    state.time_allowed = search.time_ms;
    state.mate = go.mate;
    start_interface_search(root, search.limits);
    return true;
}

bool uci_stop(const Tokens&) {
    release_move();
    stop_search();
    return true;
}

// The opponent played the expected move: the search goes on as the engine's
// own, with the time go allotted counted from go, the pondering included; a
// search that has already used it moves at once.
bool uci_ponderhit(const Tokens&) {
    UciSearchState& state = uci_state();
    if (!state.pondering) return true;
    state.pondering = false;
    release_move();
    if (state.time_allowed >= 0) give_search_time(state.time_allowed);
    return true;
}

bool uci_setoption(const Tokens& words) {
    conclude_uci_search();
    const std::string fault = set_uci_option(words);
    if (!fault.empty()) report(fault);
    return true;
}

// The next search belongs to another game: nothing learnt in this one
// carries over.
bool uci_ucinewgame(const Tokens&) {
    conclude_uci_search();
    Session& s = session();
    s.engine.reset();
    s.game.set_up(start_position(), StartCount::COUNTED);
    return true;
}

// The game record of the position, start and moves alike, so that the
// search sees the repetitions the game has had. A position that cannot be
// read changes nothing; a bad move ends the game before it, so that the
// engine plays for the side the interface last had on move.
bool uci_position(const Tokens& words) {
    conclude_uci_search();
    try {
        const UciGame game = read_uci_position(words);
        Game& played = session().game;
        played.set_up(game.start, StartCount::COUNTED);
        for (Move m : game.moves) played.play(m);
        if (!game.refused.empty()) report(game.refused + ": moves from it on ignored");
    } catch (const TextError& fault) {
        report(std::string("position not changed: ") + fault.what());
    }
    return true;
}

bool uci_ignored(const Tokens&) { return true; }

bool uci_quit(const Tokens&) { return false; }

struct UciCommand {
    const char* name;
    bool (*run)(const Tokens& words);  // the words after the command's name
};

const UciCommand UCI_COMMANDS[] = {
    {"uci", uci_uci},                // the handshake again
    {"debug", uci_ignored},          // the engine has no debugging output to switch
    {"isready", uci_isready},        // answered at once, during a search too
    {"setoption", uci_setoption},    // ends a search first, as all that change something
    {"register", uci_ignored},       // nothing to register
    {"ucinewgame", uci_ucinewgame},  // forgets the game
    {"position", uci_position},      // the game: where it starts, the moves since
    {"go", uci_go},                  // thinks; bestmove follows
    {"stop", uci_stop},              // the move, now
    {"ponderhit", uci_ponderhit},    // the expected move was played
    {"quit", uci_quit},              // the session ends; a running search is abandoned
};

}  // namespace

void enter_uci_mode() {
    Session& s = session();
    // The console's prompt may stand at the start of the line: the
    // handshake begins on a line of its own.
    if (!s.xboard_mode && !s.uci_mode) std::fputs("\n", stdout);
    s.uci_mode = true;
    s.engine_running = false;
    std::printf("id name Tarvold %s\n", REVISION_TEXT);
    std::fputs("id author the Tarvold developers\n", stdout);
    std::fputs(uci_option_lines().c_str(), stdout);
    std::fputs("uciok\n", stdout);
}

bool dispatch_uci_command(std::string_view line) {
    const Tokens words = split_words(line);
    for (auto word = words.begin(); word != words.end(); ++word) {
        for (const UciCommand& command : UCI_COMMANDS)
            if (*word == command.name) return command.run(Tokens(word + 1, words.end()));
    }
    return true;
}

void uci_iteration_done(const IterationReport& report) {
    UciSearchState& state = uci_state();
    state.last = report;
    std::fputs(uci_info_line(report).c_str(), stdout);
    if (state.mate > 0 && report.score > MATE_BOUND && (MATE - report.score + 1) / 2 <= state.mate) stop_search();
}

void uci_search_done(const Board& root, const SearchResult& result) {
    UciSearchState& state = uci_state();
    if (state.holding)
        state.held = result;
    else
        announce(root, result);
}

bool cmd_uci(const Tokens&) {
    enter_uci_mode();
    return true;
}
