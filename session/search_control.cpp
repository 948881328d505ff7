#include "session/search_control.hpp"

#include <cassert>
#include <cstdio>
#include <optional>
#include <sstream>
#include <vector>

#include "board/apply.hpp"
#include "movegen/genmoves.hpp"
#include "notation/notation.hpp"
#include "session/actions.hpp"
#include "session/commands.hpp"
#include "session/hint_line.hpp"
#include "session/session.hpp"
#include "session/uci.hpp"
#include "util/platform.hpp"
#include "util/text_error.hpp"

namespace {

// How often the loop looks again when bytes wait in standard input that the
// reader has not yet turned into a line.
constexpr int UNREAD_INPUT_RECHECK_MS = 10;

// A game move, an analysis, a long command's search, a search a UCI
// interface asked for (its reports are the UCI face's to show), or a search
// on the opponent's time of the reply the engine expects.
enum class Purpose { GAME_MOVE, ANALYSIS, COMMAND, INTERFACE, PONDER };

// Where the thinking lines of a search begin: at its root, or, for a search
// on the opponent's time, in the game's position, with the reply the search
// expects before its own line (the interface cannot know that reply).
struct ShownLine {
    Board from;
    Move reply = NULL_MOVE;
};

struct ActiveSearch {
    int id = 0;
    Purpose purpose = Purpose::COMMAND;
    Board root;
    ShownLine shown;
    bool play_move = true;  // cleared when the search is abandoned
    std::uint64_t started_ms = 0;
    // Of the time since started_ms, what went by on the opponent's clock
    // before the reply this search expected was played.
    std::uint64_t pondered_ms = 0;
    int root_moves = 0;
    HintLine hint;
    std::optional<IterationReport> last_iteration;
};

// The time a move has had so far in searches that were stopped and are to go
// on (pause, a changed setting): on the engine's clock, and before that on
// the opponent's, while the engine pondered the reply that was played. Both
// count against the move's allotment; the clock is charged with the first.
struct TimeSpent {
    std::uint64_t clock_ms = 0;
    std::uint64_t pondered_ms = 0;
    std::uint64_t counted() const { return clock_ms + pondered_ms; }
};

// A ponder search that ended before the reply came: the position it
// searched, its result and the last line it showed.
struct Pondered {
    Board root;
    SearchResult result;
    std::optional<IterationReport> last_iteration;
};

// The last finished search's line, for hints.
struct LastLine {
    bool known = false;
    Board root;
    MoveList pv;
};

struct Control {
    EventQueue* queue = new EventQueue;  // never freed: the reader may outlive main
    std::optional<ActiveSearch> active;
    int last_id = 0;
    bool reading = false;
    bool analysis_done = false;  // the analysis of this position ran to its end
    TimeSpent spent_before;      // on the move the next game search is for
    std::vector<std::string> after_move;
    LastLine last;
    // Pondering: the reply the engine expects to its last move, in the
    // position that move made; and a ponder search that ended before the
    // reply came, with the position it searched.
    Move expected_reply = NULL_MOVE;
    std::uint64_t expected_in = 0;
    std::optional<Pondered> pondered;
};

Control& control() {
    static Control instance;
    return instance;
}

bool engine_on_move() {
    const Session& s = session();
    return s.engine_running && s.game.board().side_to_move() == s.engine_color && game_status() == GAME_IN_PROGRESS;
}

void start_search(Purpose purpose, const Board& root, const SearchLimits& limits, const RepetitionTable& history,
                  const ShownLine& shown) {
    Control& c = control();
    Session& s = session();
    ActiveSearch search;
    search.id = ++c.last_id;
    search.purpose = purpose;
    search.root = root;
    search.shown = shown;
    search.started_ms = now_ms();
    search.root_moves = count_legal_moves(root);
    c.active = search;
    if (s.post && search.root_moves > 0 && purpose != Purpose::INTERFACE)
        std::fputs(thinking_header(shown.from, s.output_mode).c_str(), stdout);
    EventQueue* queue = c.queue;
    const int id = search.id;
    SearchListener listener;
    listener.iteration_done = [queue, id](const IterationReport& report) {
        ReportEvent event;
        event.search = id;
        event.iteration = report;
        queue->put_report(std::move(event));
    };
    listener.search_done = [queue, id](const SearchResult& result) {
        ReportEvent event;
        event.search = id;
        event.done = true;
        event.result = result;
        queue->put_report(std::move(event));
    };
    s.engine.set_position(root, history);
    s.engine.go(limits, std::move(listener));
}

void start_search(Purpose purpose, const Board& root, const SearchLimits& limits) {
    start_search(purpose, root, limits, session().game.repetitions(), ShownLine{root, NULL_MOVE});
}

// The thinking line of an iteration as the search shows it.
std::string shown_line(const ShownLine& shown, const IterationReport& report) {
    if (shown.reply == NULL_MOVE) return thinking_line(shown.from, report, session().output_mode);
    IterationReport line = report;
    line.pv.clear();
    line.pv.push(shown.reply);
    for (Move m : report.pv) line.pv.push(m);
    return thinking_line(shown.from, line, session().output_mode);
}

// Shows again, from the game's position, the last line of a search on the
// opponent's time whose expected reply has been played: the line the move
// comes from.
void show_line_again(const Board& root, const std::optional<IterationReport>& last) {
    if (session().post && last) std::fputs(thinking_line(root, *last, session().output_mode).c_str(), stdout);
}

// The engine's own move: charge the clock, play, record, announce.
void play_engine_move(const SearchResult& result, std::uint64_t elapsed) {
    Session& s = session();
    const Move m = result.best;
    assert(m != NULL_MOVE);
    s.time_control.charge(elapsed);
    const bool applied = s.game.play(m);
    assert(applied);
    (void)applied;
    std::printf("move %s\n", to_coordinate(m).c_str());
    const GameStatus status = game_status();
    if (status != GAME_IN_PROGRESS) report_result(status);
    control().expected_reply = result.ponder;
    control().expected_in = s.game.board().hash;
}

void run_lines_after_move() {
    std::vector<std::string> lines;
    lines.swap(control().after_move);
    for (const std::string& line : lines) dispatch_command(line);
}

void finish_search(const SearchResult& result) {
    Control& c = control();
    Session& s = session();
    s.engine.wait();
    const ActiveSearch search = *c.active;
    c.active.reset();
    if (search.purpose == Purpose::INTERFACE) {
        if (search.play_move) uci_search_done(search.root, result);
        return;
    }
    if (s.post && search.root_moves > 0) std::fputs(statistics_block(result.statistics).c_str(), stdout);
    // The line hints come from: the engine's own searches (not one on the
    // opponent's time, whose root the game has not reached), with the reply
    // it expects even where the line stops at its move. The engine ponders
    // on the reply the hint names.
    MoveList line;
    if (!result.pv.empty() && search.purpose != Purpose::PONDER) {
        line = search.hint.completed(result.pv);
        if (line.count == 1 && result.ponder != NULL_MOVE) line.push(result.ponder);
        c.last = {true, search.root, line};
    }
    if (search.purpose == Purpose::ANALYSIS && !result.stopped) c.analysis_done = true;
    if (search.purpose == Purpose::PONDER && search.play_move)
        c.pondered = Pondered{search.root, result, search.last_iteration};
    if (search.purpose == Purpose::GAME_MOVE && search.play_move) {
        const std::uint64_t elapsed = c.spent_before.clock_ms + now_ms() - search.started_ms - search.pondered_ms;
        c.spent_before = {};
        SearchResult played = result;
        if (line.count >= 2) played.ponder = line.at(1);
        play_engine_move(played, elapsed);
    }
    run_lines_after_move();
}

// Shows a report of the running search; reports of a search that has
// already been finished are dropped.
void handle_report(const ReportEvent& event) {
    Control& c = control();
    if (!c.active || event.search != c.active->id) return;
    if (event.done) {
        finish_search(event.result);
        return;
    }
    c.active->hint.add_iteration(event.iteration.pv);
    c.active->last_iteration = event.iteration;
    if (c.active->purpose == Purpose::INTERFACE) {
        uci_iteration_done(event.iteration);
        return;
    }
    if (session().post) std::fputs(shown_line(c.active->shown, event.iteration).c_str(), stdout);
}

// The engine has moved and expects a reply: with pondering on it thinks on
// the opponent's time, once per move, on the position that reply makes.
bool pondering_due() {
    const Control& c = control();
    const Session& s = session();
    return s.ponder && s.engine_running && c.expected_reply != NULL_MOVE && s.game.board().hash == c.expected_in &&
           s.game.board().side_to_move() != s.engine_color && game_status() == GAME_IN_PROGRESS;
}

void start_pondering() {
    Control& c = control();
    const Session& s = session();
    const Move reply = c.expected_reply;
    c.expected_reply = NULL_MOVE;
    const Board before = s.game.board();
    Board root = before;
    if (!find_generated_move(root, reply, true) || !apply(root, reply)) return;
    RepetitionTable history = s.game.repetitions();
    history.record_position(root);
    if (count_legal_moves(root) == 0 || history.is_rule_draw(root)) return;
    SearchLimits limits;
    limits.infinite = true;
    limits.ponder = true;
    limits.depth = limits_from(s.time_control, MAX_SEARCH_DEPTH).depth;
    start_search(Purpose::PONDER, root, limits, history, ShownLine{before, reply});
}

// Runs one line; a text error from a reader ends the command, not the session.
bool dispatch_guarded(const std::string& line) {
    try {
        return dispatch_command(line);
    } catch (const TextError& error) {
        std::fprintf(stderr, "Caught exception at top level: %s\n", error.what());
        return true;
    }
}

// The time the move of the running game search has had so far, the time of
// the searches before it included.
TimeSpent time_spent_on_move() {
    const Control& c = control();
    TimeSpent spent = c.spent_before;
    if (!c.active || c.active->purpose != Purpose::GAME_MOVE) return spent;
    spent.clock_ms += now_ms() - c.active->started_ms - c.active->pondered_ms;
    spent.pondered_ms += c.active->pondered_ms;
    return spent;
}

// The running search may take ms from its start, the time before the
// reply it pondered included; once that is spent it stops at once.
void allow_search_time(std::int64_t ms) {
    Control& c = control();
    if (!c.active) return;
    const std::int64_t spent = std::int64_t(now_ms() - c.active->started_ms);
    session().engine.ponder_hit(ms - spent);
}

// The opponent's move as a line (MOVE, USERMOVE or a move typed alone at
// the console) with a legal move that leads to position expected.
bool is_move_to(const std::string& line, const Board& expected) {
    const std::optional<Move> m = move_played_by(tokenize(line));
    if (!m) return false;
    Board after = session().game.board();
    apply(after, *m);
    return after.hash == expected.hash;
}

// The opponent played the reply the engine pondered on: the move is played
// and the ponder search goes on as the engine's own. The time it has thought
// counts against the move's allotment, so it moves at once when that is
// spent; its clock runs from the reply. A ponder search already over gives
// its move at once. Either way the last line shows again from the game's
// position, without the reply.
bool answer_from_ponder(const std::string& line) {
    Control& c = control();
    const bool pondering = c.active && c.active->purpose == Purpose::PONDER;
    if (!pondering && !c.pondered) return false;
    if (!is_move_to(line, pondering ? c.active->root : c.pondered->root)) return false;
    dispatch_guarded(line);
    if (!engine_on_move()) {
        abandon_search();
        c.pondered.reset();
        return true;
    }
    if (pondering) {
        ActiveSearch& search = *c.active;
        search.purpose = Purpose::GAME_MOVE;
        search.pondered_ms = now_ms() - search.started_ms;
        search.shown = ShownLine{search.root, NULL_MOVE};
        show_line_again(search.root, search.last_iteration);
        allow_search_time(limits_from(session().time_control, MAX_SEARCH_DEPTH).time_ms);
    } else {
        const Pondered pondered = *c.pondered;
        c.pondered.reset();
        show_line_again(pondered.root, pondered.last_iteration);
        play_engine_move(pondered.result, 0);
        run_lines_after_move();
    }
    return true;
}

// A line too long to read runs no command, and a search goes on: the line
// is answered in the form of the mode's other refusals.
void refuse_long_line() {
    const unsigned long limit = LineSplitter::MAX_LINE_BYTES;
    if (session().uci_mode) {
        std::printf("info string line longer than %lu bytes not read\n", limit);
        return;
    }
    std::printf("Error (line longer than %lu bytes): not read\n", limit);
    print_prompt();
}

}  // namespace

EventQueue& events() { return *control().queue; }

void start_reading_input() {
    Control& c = control();
    if (c.reading) return;
    c.reading = true;
    start_input_reader(*c.queue);
}

bool input_pending() { return events().input_waiting(); }

void begin_long_command() { events().arm_interrupt(); }

bool interrupted_by_input() { return events().interrupted(); }

bool searching() { return control().active.has_value(); }

bool move_owed() { return searching() && control().active->purpose == Purpose::GAME_MOVE; }

void make_way_for(const std::string& line) {
    const DuringSearch effect = during_search(line);
    if (effect == RUNS_AT_ONCE) return;
    Control& c = control();
    c.pondered.reset();
    const TimeSpent spent = time_spent_on_move();
    abandon_search();
    // Only a setting lets the move's next search count the time spent on
    // it: any other command may change the move the engine is to make.
    c.spent_before = effect == RESTARTS_SEARCH ? spent : TimeSpent{};
    c.analysis_done = false;
}

bool run_line(const std::string& line) {
    // A UCI line decides for itself what it does to a running search.
    if (session().uci_mode) return dispatch_uci_command(line);
    if (answer_from_ponder(line)) {
        print_prompt();
        return true;
    }
    make_way_for(line);
    if (!dispatch_guarded(line)) return false;
    print_prompt();
    return true;
}

void think_when_due() {
    Control& c = control();
    Session& s = session();
    if (c.active || s.paused || s.position_refused || input_pending()) return;
    if (c.reading && input_bytes_waiting()) return;
    if (s.analyzing) {
        if (c.analysis_done || count_legal_moves(s.game.board()) == 0) return;
        SearchLimits limits;
        limits.infinite = true;
        start_search(Purpose::ANALYSIS, s.game.board(), limits);
    } else if (engine_on_move()) {
        SearchLimits limits = limits_from(s.time_control, MAX_SEARCH_DEPTH);
        limits.time_ms -= std::int64_t(c.spent_before.counted());
        start_search(Purpose::GAME_MOVE, s.game.board(), limits);
    } else if (pondering_due()) {
        start_pondering();
    }
}

bool handle_next_event() {
    Control& c = control();
    const bool unread = c.reading && !c.active && !input_pending() && input_bytes_waiting();
    EventQueue::Taken taken = events().wait(EventQueue::REPORT_OR_INPUT, unread ? UNREAD_INPUT_RECHECK_MS : -1);
    if (taken.report) {
        handle_report(*taken.report);
        return true;
    }
    if (!taken.input) return true;
    if (taken.input->ended) {
        abandon_search();
        return false;
    }
    if (taken.input->too_long) {
        refuse_long_line();
        return true;
    }
    return run_line(taken.input->line);
}

void abandon_search() {
    Control& c = control();
    if (!c.active) return;
    c.active->play_move = false;
    c.spent_before = {};
    conclude_search();
}

void start_interface_search(const Board& root, const SearchLimits& limits) {
    start_search(Purpose::INTERFACE, root, limits);
}

void stop_search() {
    if (control().active) session().engine.stop();
}

void conclude_search() {
    Control& c = control();
    if (!c.active) return;
    session().engine.stop();
    while (c.active) {
        EventQueue::Taken taken = events().wait(EventQueue::REPORT);
        if (taken.report) handle_report(*taken.report);
    }
}

void stop_pondering() {
    Control& c = control();
    if (c.active && c.active->purpose == Purpose::PONDER) abandon_search();
    c.pondered.reset();
}

void give_search_time(std::int64_t ms) { allow_search_time(ms); }

void move_now() {
    Control& c = control();
    if (c.active && c.active->purpose == Purpose::GAME_MOVE) session().engine.stop();
}

void pause_thinking() {
    Control& c = control();
    Session& s = session();
    if (s.paused) return;
    s.paused = true;
    if (!c.active) return;
    const TimeSpent spent = time_spent_on_move();
    abandon_search();
    c.spent_before = spent;
}

void resume_thinking() { session().paused = false; }

void stop_analysing() {
    abandon_search();
    session().analyzing = false;
}

Move hint_move() {
    const Control& c = control();
    if (session().position_refused) return NULL_MOVE;
    const Board& now = session().game.board();
    auto suggestion = [&now](const Board& root, const MoveList& pv) {
        if (pv.empty()) return NULL_MOVE;
        if (root.hash == now.hash) return pv.at(0);
        Board after = root;
        if (pv.count >= 2 && apply(after, pv.at(0)) && after.hash == now.hash) return pv.at(1);
        return NULL_MOVE;
    };
    if (c.active) {
        const Move m = suggestion(c.active->root, c.active->hint.line);
        if (m != NULL_MOVE) return m;
    }
    return c.last.known ? suggestion(c.last.root, c.last.pv) : NULL_MOVE;
}

// stat01: centiseconds, nodes, the iteration's depth, the root moves still
// to begin at that depth, all legal root moves, and the one being searched.
std::string search_status_line() {
    const Control& c = control();
    if (!c.active) return {};
    const SearchProgress p = session().engine.progress();
    const std::uint64_t centiseconds = (now_ms() - c.active->started_ms) / 10;
    const int left = std::max(0, c.active->root_moves - p.root_moves_begun);
    std::ostringstream line;
    line << "stat01: " << centiseconds << ' ' << p.nodes << ' ' << p.depth << ' ' << left << ' '
         << c.active->root_moves;
    if (p.root_move != NULL_MOVE) line << ' ' << to_san(c.active->root, p.root_move);
    return line.str();
}

void run_after_move(const std::string& line) { control().after_move.push_back(line); }

SearchResult search_in_command(const Board& root, const SearchLimits& limits) {
    Control& c = control();
    start_search(Purpose::COMMAND, root, limits);
    const int id = c.active->id;
    bool stop_sent = false;
    for (;;) {
        EventQueue::Taken taken = events().wait(stop_sent ? EventQueue::REPORT : EventQueue::REPORT_OR_INTERRUPT);
        if (!taken.report) {
            if (!stop_sent) session().engine.stop();
            stop_sent = true;
            continue;
        }
        const bool ends = taken.report->done && taken.report->search == id;
        if (ends) {
            SearchResult result = taken.report->result;
            handle_report(*taken.report);
            return result;
        }
        handle_report(*taken.report);
    }
}

SearchLimits limits_from(const TimeControl& tc, int max_depth) {
    SearchLimits limits;
    limits.time_ms = tc.allotment();
    limits.depth = max_depth;
    if (tc.fixed_depth > 0 && tc.fixed_depth < max_depth) limits.depth = tc.fixed_depth;
    return limits;
}
