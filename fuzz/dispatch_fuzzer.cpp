// The tokenizer and dispatcher on arbitrary input with a fresh session: the
// input is cut into lines as the session loop cuts standard input, and each
// line runs as one command. Whenever the engine would think (on its move, or
// analysing) its search is started first, so that the line arrives during
// it, as in the session loop; the search is stopped before the checks.
// Commands that block, run searches of their own or touch files are left
// out. After every command the board is sound; a refused
// command ("Illegal move: ", "Error (", a TextError) leaves the session as
// it was; a command that is no move or set-up leaves the board alone; a
// move (MOVE, USERMOVE, APPLY, or a move typed alone at the console)
// changes the board as that move does; a take-back returns to the board
// and repetition counts the game had that many moves before, and is
// refused only when the game has fewer moves since its start or the
// interface's last position was refused.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_checks.hpp"
#include "session/actions.hpp"
#include "session/commands.hpp"
#include "session/event_queue.hpp"
#include "session/search_control.hpp"
#include "session/session.hpp"
#include "util/text_error.hpp"

namespace {

constexpr long MAX_PERFT_DEPTH = 2;
constexpr long MAX_MEMORY_MB = 16;  // larger tables only cost time to allocate

// The session writes to a sink of text, so that each command's answer can be
// read back.
TextSink& output() {
    static TextSink sink;
    return sink;
}

Session& the_session() {
    static Session session(output());
    return session;
}

bool is_refusal(const std::string& output) {
    for (std::size_t at = 0; at < output.size();) {
        const std::string_view line = std::string_view(output).substr(at);
        if (line.starts_with("Illegal move: ") || line.starts_with("Error (")) return true;
        const std::size_t end = output.find('\n', at);
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return false;
}

// A new game as NEW makes it, in a session back in console mode with the
// engine stopped.
void fresh_session() {
    Session& s = the_session();
    abandon_search(s);
    cmd_new(s, tokenize("new"));
    s.engine_running = false;
    s.xboard_mode = false;
    s.output_mode = CONSOLE_OUTPUT;
    s.analyzing = false;
    s.paused = false;
}

// Commands that would block, search, or read and write files, large tables,
// and UCI, whose lines have a target of their own.
bool is_excluded(const Tokens& tokens) {
    const std::string name = to_upper(tokens[0]);
    for (const char* excluded :
         {"PLAYSELF", "DUMPPAWNS", "DUMPPGN", "GENPSQ", "GENMSTATS", "BENCH", "EPD", "TESTHASHING", "UCI"})
        if (name == excluded) return true;
    if (name == "PERFT" || name == "DIV") return tokens.size() > 1 && parse_long(tokens[1]) > MAX_PERFT_DEPTH;
    if (name == "MEMORY") return tokens.size() > 1 && parse_long(tokens[1]) > MAX_MEMORY_MB;
    return false;
}

bool may_change_board(const std::string& name) {
    for (const char* changer : {"MOVE", "USERMOVE", "APPLY", "SETBOARD", "NEW", "BLACK", "WHITE", "UNDO", "REMOVE"})
        if (name == changer) return true;
    return false;
}

struct Snapshot {
    Board board;
    RepetitionTable rt;
    TimeControl time_control;
    Color engine_color;
    bool engine_running;
    bool xboard_mode;
    bool position_refused;
};

Snapshot snapshot() {
    const Session& s = the_session();
    return {s.game.board(),   s.game.repetitions(), s.time_control,    s.engine_color,
            s.engine_running, s.xboard_mode,        s.position_refused};
}

bool same_time_control(const TimeControl& a, const TimeControl& b) {
    return a.mode == b.mode && a.moves_ptc == b.moves_ptc && a.time_ptc == b.time_ptc && a.increment == b.increment &&
           a.fixed_time == b.fixed_time && a.fixed_depth == b.fixed_depth && a.time_remaining == b.time_remaining &&
           a.moves_remaining == b.moves_remaining;
}

bool same_session(const Snapshot& a, const Snapshot& b) {
    return same_position(a.board, b.board) && a.rt == b.rt && same_time_control(a.time_control, b.time_control) &&
           a.engine_color == b.engine_color && a.engine_running == b.engine_running && a.xboard_mode == b.xboard_mode;
}

// The session before each move played since the game's start, kept here
// apart from the game's own record.
std::vector<Snapshot> before_moves;

// How many moves a take-back command takes back, or 0 for other commands.
std::size_t plies_taken_back(const std::string& name) { return name == "UNDO" ? 1 : name == "REMOVE" ? 2 : 0; }

// Runs one line; false when it was QUIT.
bool fuzz_line(std::string_view line) {
    const Tokens tokens = tokenize(line);
    if (!tokens.empty() && is_excluded(tokens)) return true;
    std::string name = tokens.empty() ? "" : to_upper(tokens[0]);
    // A word no command has may be a move typed alone at the console.
    if (!tokens.empty() && !find_command(tokens[0])) name = "MOVE";

    const Snapshot before = snapshot();
    Session& s = the_session();
    output().take_out();
    bool go_on = true, threw = false;
    think_when_due(s);
    make_way_for(s, std::string(line));
    try {
        go_on = dispatch_command(s, line);
    } catch (const TextError&) {
        threw = true;
    }
    abandon_search(s);
    const Snapshot after = snapshot();
    const Board& b = after.board;
    check_board(b);

    const std::size_t plies = plies_taken_back(name);
    if (threw || is_refusal(output().take_out())) {
        FUZZ_CHECK(same_session(before, after));
        if (plies > 0 && !before.position_refused) FUZZ_CHECK(before_moves.size() < plies);
        return go_on;
    }
    if (!may_change_board(name)) {
        FUZZ_CHECK(same_position(before.board, b));
        return go_on;
    }
    if ((name == "MOVE" || name == "USERMOVE" || name == "APPLY") && !same_position(before.board, b)) {
        if (name != "APPLY") check_move_effect(before.board, b, b.last_move);
        FUZZ_CHECK(after.rt.count(b) == before.rt.count(b) + 1);
        FUZZ_CHECK(b.side_to_move() == other(before.board.side_to_move()));
        before_moves.push_back(before);
    }
    if (plies > 0) {
        FUZZ_CHECK(before_moves.size() >= plies);
        before_moves.resize(before_moves.size() - plies + 1);
        FUZZ_CHECK(same_position(before_moves.back().board, b) && before_moves.back().rt == after.rt);
        before_moves.pop_back();
    }
    // A set-up position starts a game of its own.
    if (name == "SETBOARD" || name == "NEW" ||
        ((name == "WHITE" || name == "BLACK") && !same_position(before.board, b)))
        before_moves.clear();
    if (name == "SETBOARD") check_fen_round_trip(b);
    return go_on;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_init_tables();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fresh_session();
    before_moves.clear();
    LineSplitter splitter;
    std::vector<InputEvent> lines;
    splitter.feed(std::string_view(reinterpret_cast<const char*>(data), size), lines);
    splitter.finish(lines);
    for (const InputEvent& line : lines) {
        if (line.too_long) continue;  // refused whole: no command runs
        if (line.ended || !fuzz_line(line.line)) break;
    }
    return 0;
}
