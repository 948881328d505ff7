#include "session/uci.hpp"

#include <algorithm>
#include <cstdio>
#include <string>

#include "board/apply.hpp"
#include "notation/fen.hpp"
#include "session/actions.hpp"
#include "session/session.hpp"
#include "session/uci_options.hpp"
#include "session/uci_position.hpp"
#include "util/text_error.hpp"

namespace {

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

bool uci_setoption(const Tokens& words) {
    const std::string fault = set_uci_option(words);
    if (!fault.empty()) report(fault);
    return true;
}

// The next search belongs to another game: nothing learnt in this one
// carries over.
bool uci_ucinewgame(const Tokens&) {
    Session& s = session();
    s.searcher.reset();
    s.repetitions.clear();
    s.board = start_position();
    return true;
}

// The game record of the position, start and moves alike, so that the
// search sees the repetitions the game has had.
bool uci_position(const Tokens& words) {
    try {
        const UciGame game = read_uci_position(words);
        Session& s = session();
        s.repetitions.clear();
        Board b = game.start;
        s.repetitions.record_position(b);
        for (Move m : game.moves) {
            apply(b, m);
            s.repetitions.record_position(b);
        }
        s.board = game.current;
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
    {"uci", uci_uci},          {"debug", uci_ignored},         {"isready", uci_isready},   {"setoption", uci_setoption},
    {"register", uci_ignored}, {"ucinewgame", uci_ucinewgame}, {"position", uci_position}, {"quit", uci_quit},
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

bool cmd_uci(const Tokens&) {
    enter_uci_mode();
    return true;
}
