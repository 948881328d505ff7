#include "session/uci.hpp"

#include <algorithm>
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

// With MultiPV above 1 every info line of a search names its line.
bool lines_numbered(const Session& s) { return s.engine.search_settings().multipv > 1; }

void announce(Session& s, const Board& root, const SearchResult& result) {
    s.sink.out(uci_result_lines(root, result, s.uci.last, lines_numbered(s)));
}

// A move the interface may no longer wait for: the held one is announced, a
// running search is stopped and announces its own.
void release_move(Session& s) {
    UciSearchState& state = s.uci;
    state.holding = false;
    state.pondering = false;
    if (state.held) {
        announce(s, state.root, *state.held);
        state.held.reset();
    }
}

// Commands that change the game or the settings end the search first, so
// that every go has its bestmove and nothing changes under a search.
void conclude_uci_search(Session& s) {
    release_move(s);
    conclude_search(s);
}

// What the engine tells the interface about a command it cannot carry out;
// interfaces show these lines to the user.
void report(Session& s, const std::string& text) { s.sink.out("info string " + text + "\n"); }

bool uci_uci(Session& s, const Tokens&) {
    enter_uci_mode(s);
    return true;
}

bool uci_isready(Session& s, const Tokens&) {
    s.sink.out("readyok\n");
    return true;
}

// A go for a game move (on a clock, or with a time, depth or node limit)
// may be answered from the engine's own book; analysis (infinite, no limit
// at all, a mate search, chosen root moves) and pondering are not.
bool asks_for_game_move(const UciGo& go) {
    if (go.infinite || go.ponder || go.mate > 0 || !go.searchmoves.empty()) return false;
    return go.wtime || go.btime || go.movetime >= 0 || go.depth > 0 || go.nodes > 0;
}

// The book move is announced, and then played as a search's best move.
bool answer_from_book(Session& s, const UciGo& go) {
    if (!asks_for_game_move(go)) return false;
    const std::optional<Move> m = own_book_move(s);
    if (!m) return false;
    s.sink.out("info string book move " + uci_move(*m) + "\nbestmove " + uci_move(*m) + "\n");
    return true;
}

bool uci_go(Session& s, const Tokens& words) {
    conclude_uci_search(s);
    const Board& root = s.game.board();
    const UciGo go = read_uci_go(words);
    if (answer_from_book(s, go)) {
        s.uci = UciSearchState{};
        return true;
    }
    const UciSearch search = uci_search(go, root, s.move_overhead_ms);
    if (!go.searchmoves.empty() && search.limits.root_moves.empty())
        report(s, "searchmoves names no legal move here: every move is searched");
    UciSearchState& state = s.uci;
    state = UciSearchState{};
    state.holding = go.infinite || go.ponder;
    state.root = root;
    state.pondering = go.ponder;
    state.time_allowed = search.time_ms;
    state.mate = go.mate;
    start_interface_search(s, root, search.limits);
    return true;
}

bool uci_stop(Session& s, const Tokens&) {
    release_move(s);
    stop_search(s);
    return true;
}

// The opponent played the expected move: the search goes on as the engine's
// own, with the time go allotted counted from go, the pondering included; a
// search that has already used it moves at once.
bool uci_ponderhit(Session& s, const Tokens&) {
    UciSearchState& state = s.uci;
    if (!state.pondering) return true;
    state.pondering = false;
    release_move(s);
    if (state.time_allowed >= 0) give_search_time(s, state.time_allowed);
    return true;
}

bool uci_setoption(Session& s, const Tokens& words) {
    conclude_uci_search(s);
    const std::string fault = set_uci_option(s, words);
    if (!fault.empty()) report(s, fault);
    return true;
}

// The next search belongs to another game: nothing learnt in this one
// carries over.
bool uci_ucinewgame(Session& s, const Tokens&) {
    conclude_uci_search(s);
    s.engine.reset();
    s.game.set_up(start_position(), StartCount::COUNTED);
    return true;
}

// The game record of the position, start and moves alike, so that the
// search sees the repetitions the game has had. A position that cannot be
// read changes nothing; a bad move ends the game before it, so that the
// engine plays for the side the interface last had on move.
bool uci_position(Session& s, const Tokens& words) {
    conclude_uci_search(s);
    try {
        const UciGame game = read_uci_position(words);
        Game& played = s.game;
        played.set_up(game.start, StartCount::COUNTED);
        for (Move m : game.moves) played.play(m);
        if (!game.refused.empty()) report(s, game.refused + ": moves from it on ignored");
    } catch (const TextError& fault) {
        report(s, std::string("position not changed: ") + fault.what());
    }
    return true;
}

bool uci_ignored(Session&, const Tokens&) { return true; }

bool uci_quit(Session&, const Tokens&) { return false; }

struct UciCommand {
    const char* name;
    bool (*run)(Session& s, const Tokens& words);  // the words after the command's name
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

void enter_uci_mode(Session& s) {
    // The console's prompt may stand at the start of the line: the
    // handshake begins on a line of its own.
    if (!s.xboard_mode && !s.uci_mode) s.sink.out("\n");
    s.uci_mode = true;
    s.engine_running = false;
    s.sink.out(std::string("id name Tarvold ") + REVISION_TEXT + "\n");
    s.sink.out("id author the Tarvold developers\n");
    s.sink.out(uci_option_lines());
    s.sink.out("uciok\n");
}

bool dispatch_uci_command(Session& s, std::string_view line) {
    const Tokens words = split_words(line);
    for (auto word = words.begin(); word != words.end(); ++word) {
        for (const UciCommand& command : UCI_COMMANDS)
            if (*word == command.name) return command.run(s, Tokens(word + 1, words.end()));
    }
    return true;
}

void uci_iteration_done(Session& s, const IterationReport& report) {
    UciSearchState& state = s.uci;
    s.sink.out(uci_info_line(report, lines_numbered(s)));
    if (report.line != 1) return;
    state.last = report;
    if (state.mate > 0 && report.score > MATE_BOUND && (MATE - report.score + 1) / 2 <= state.mate) stop_search(s);
}

void uci_bound_line(Session& s, const IterationReport& report) { s.sink.out(uci_info_line(report, lines_numbered(s))); }

void uci_progress(Session& s, const ProgressReport& progress) { s.sink.out(uci_progress_line(progress)); }

void uci_search_done(Session& s, const Board& root, const SearchResult& result) {
    UciSearchState& state = s.uci;
    if (state.holding)
        state.held = result;
    else
        announce(s, root, result);
}

bool cmd_uci(Session& s, const Tokens&) {
    enter_uci_mode(s);
    return true;
}
