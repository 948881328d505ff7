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

bool engine_on_move(Session& s) {
    return s.engine_running && s.game.board().side_to_move() == s.engine_color && game_status(s) == GAME_IN_PROGRESS;
}

void start_search(Session& s, SearchPurpose purpose, const Board& root, const SearchLimits& limits,
                  const RepetitionTable& history, const ShownLine& shown) {
    SearchControl& c = s.control;
    ActiveSearch search;
    search.id = ++c.last_id;
    search.purpose = purpose;
    search.root = root;
    search.shown = shown;
    search.started_ms = now_ms();
    search.root_moves = count_legal_moves(root);
    c.active = search;
    if (s.post && search.root_moves > 0 && purpose != SearchPurpose::INTERFACE)
        s.sink.out(thinking_header(shown.from, s.output_mode));
    EventQueue* queue = c.queue.get();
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
    // Bounds and progress are UCI's alone to show.
    if (purpose == SearchPurpose::INTERFACE) {
        listener.bound_found = [queue, id](const IterationReport& report) {
            ReportEvent event;
            event.search = id;
            event.iteration = report;
            event.bound = true;
            queue->put_report(std::move(event));
        };
        listener.progress = [queue, id](const ProgressReport& report) {
            ReportEvent event;
            event.search = id;
            event.progress = report;
            queue->put_report(std::move(event));
        };
    }
    // A UCI interface shows whole lines; xboard and the console do with the
    // selective search.
    SearchSettings settings = s.engine.search_settings();
    settings.whole_lines = s.uci_mode || settings.selective;
    s.engine.set_settings(settings);
    s.engine.set_position(root, history);
    s.engine.go(limits, std::move(listener));
}

void start_search(Session& s, SearchPurpose purpose, const Board& root, const SearchLimits& limits) {
    start_search(s, purpose, root, limits, s.game.repetitions(), ShownLine{root, NULL_MOVE});
}

// The thinking line of an iteration as the search shows it.
std::string shown_line(Session& s, const ShownLine& shown, const IterationReport& report) {
    if (shown.reply == NULL_MOVE) return thinking_line(shown.from, report, s.output_mode);
    IterationReport line = report;
    line.pv.clear();
    line.pv.push(shown.reply);
    for (Move m : report.pv) line.pv.push(m);
    return thinking_line(shown.from, line, s.output_mode);
}

// Shows again, from the game's position, the last line of a search on the
// opponent's time whose expected reply has been played: the line the move
// comes from.
void show_line_again(Session& s, const Board& root, const std::optional<IterationReport>& last) {
    if (s.post && last) s.sink.out(thinking_line(root, *last, s.output_mode));
}

// The engine's own move: charge the clock, play, record, announce.
void play_engine_move(Session& s, const SearchResult& result, std::uint64_t elapsed) {
    const Move m = result.best;
    assert(m != NULL_MOVE);
    s.time_control.charge(elapsed);
    const bool applied = s.game.play(m);
    assert(applied);
    (void)applied;
    s.sink.out("move " + to_coordinate(m) + "\n");
    const GameStatus status = game_status(s);
    if (status != GAME_IN_PROGRESS) report_result(s, status);
    s.control.expected_reply = result.ponder;
    s.control.expected_in = s.game.board().hash;
}

void run_lines_after_move(Session& s) {
    std::vector<std::string> lines;
    lines.swap(s.control.after_move);
    for (const std::string& line : lines) dispatch_command(s, line);
}

// A game move from the engine's own book is played at once, without a
// search; the clock is charged with what the move had before (a pause).
void play_book_move(Session& s, Move m) {
    SearchResult result;
    result.best = m;
    const std::uint64_t elapsed = s.control.spent_before.clock_ms;
    s.control.spent_before = {};
    play_engine_move(s, result, elapsed);
}

bool play_from_book(Session& s) {
    const std::optional<Move> m = own_book_move(s);
    if (m) play_book_move(s, *m);
    return m.has_value();
}

void finish_search(Session& s, const SearchResult& result) {
    SearchControl& c = s.control;
    s.engine.wait();
    const ActiveSearch search = *c.active;
    c.active.reset();
    if (search.purpose == SearchPurpose::INTERFACE) {
        if (search.play_move) uci_search_done(s, search.root, result);
        return;
    }
    if (s.post && search.root_moves > 0) s.sink.out(statistics_block(result.statistics));
    // The line hints come from: the engine's own searches (not one on the
    // opponent's time, whose root the game has not reached), with the reply
    // it expects even where the line stops at its move. The engine ponders
    // on the reply the hint names.
    MoveList line;
    if (!result.pv.empty() && search.purpose != SearchPurpose::PONDER) {
        line = search.hint.completed(result.pv);
        if (line.count == 1 && result.ponder != NULL_MOVE) line.push(result.ponder);
        c.last = {true, search.root, line};
    }
    if (search.purpose == SearchPurpose::ANALYSIS && !result.stopped) c.analysis_done = true;
    if (search.purpose == SearchPurpose::PONDER && search.play_move)
        c.pondered = Pondered{search.root, result, search.last_iteration};
    if (search.purpose == SearchPurpose::GAME_MOVE && search.play_move) {
        const std::uint64_t elapsed = c.spent_before.clock_ms + now_ms() - search.started_ms - search.pondered_ms;
        c.spent_before = {};
        SearchResult played = result;
        if (line.count >= 2) played.ponder = line.at(1);
        play_engine_move(s, played, elapsed);
    }
    run_lines_after_move(s);
}

// Shows a report of the running search; reports of a search that has
// already been finished are dropped.
void handle_report(Session& s, const ReportEvent& event) {
    SearchControl& c = s.control;
    if (!c.active || event.search != c.active->id) return;
    if (event.done) {
        finish_search(s, event.result);
        return;
    }
    if (event.progress || event.bound) {
        if (c.active->purpose != SearchPurpose::INTERFACE) return;
        if (event.progress)
            uci_progress(s, *event.progress);
        else
            uci_bound_line(s, event.iteration);
        return;
    }
    // The best line is the one hints and a pondered move come from.
    if (event.iteration.line == 1) {
        c.active->hint.add_iteration(event.iteration.pv);
        c.active->last_iteration = event.iteration;
    }
    if (c.active->purpose == SearchPurpose::INTERFACE) {
        uci_iteration_done(s, event.iteration);
        return;
    }
    if (s.post) s.sink.out(shown_line(s, c.active->shown, event.iteration));
}

// The engine has moved and expects a reply: with pondering on it thinks on
// the opponent's time, once per move, on the position that reply makes.
bool pondering_due(Session& s) {
    const SearchControl& c = s.control;
    return s.ponder && s.engine_running && c.expected_reply != NULL_MOVE && s.game.board().hash == c.expected_in &&
           s.game.board().side_to_move() != s.engine_color && game_status(s) == GAME_IN_PROGRESS;
}

void start_pondering(Session& s) {
    SearchControl& c = s.control;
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
    limits.depth = game_move_limits(s).depth;
    start_search(s, SearchPurpose::PONDER, root, limits, history, ShownLine{before, reply});
}

// Runs one line; a text error from a reader ends the command, not the session.
bool dispatch_guarded(Session& s, const std::string& line) {
    try {
        return dispatch_command(s, line);
    } catch (const TextError& error) {
        s.sink.err(std::string("Caught exception at top level: ") + error.what() + "\n");
        return true;
    }
}

// The time the move of the running game search has had so far, the time of
// the searches before it included.
TimeSpent time_spent_on_move(Session& s) {
    const SearchControl& c = s.control;
    TimeSpent spent = c.spent_before;
    if (!c.active || c.active->purpose != SearchPurpose::GAME_MOVE) return spent;
    spent.clock_ms += now_ms() - c.active->started_ms - c.active->pondered_ms;
    spent.pondered_ms += c.active->pondered_ms;
    return spent;
}

// The running search may take ms from its start, the time before the
// reply it pondered included; once that is spent it stops at once.
void allow_search_time(Session& s, std::int64_t ms) {
    SearchControl& c = s.control;
    if (!c.active) return;
    const std::int64_t spent = std::int64_t(now_ms() - c.active->started_ms);
    s.engine.ponder_hit(ms - spent);
}

// The opponent's move as a line (MOVE, USERMOVE or a move typed alone at
// the console) with a legal move that leads to position expected.
bool is_move_to(Session& s, const std::string& line, const Board& expected) {
    const std::optional<Move> m = move_played_by(s, tokenize(line));
    if (!m) return false;
    Board after = s.game.board();
    apply(after, *m);
    return after.hash == expected.hash;
}

// The opponent played the reply the engine pondered on: the move is played
// and the ponder search goes on as the engine's own. The time it has thought
// counts against the move's allotment, so it moves at once when that is
// spent; its clock runs from the reply. A ponder search already over gives
// its move at once. Either way the last line shows again from the game's
// position, without the reply.
bool answer_from_ponder(Session& s, const std::string& line) {
    SearchControl& c = s.control;
    const bool pondering = c.active && c.active->purpose == SearchPurpose::PONDER;
    if (!pondering && !c.pondered) return false;
    if (!is_move_to(s, line, pondering ? c.active->root : c.pondered->root)) return false;
    dispatch_guarded(s, line);
    if (!engine_on_move(s)) {
        abandon_search(s);
        c.pondered.reset();
        return true;
    }
    // A reply that leads into the book is answered from it, as any game
    // move is; the thinking on the opponent's time is dropped.
    if (const std::optional<Move> m = own_book_move(s)) {
        abandon_search(s);
        c.pondered.reset();
        play_book_move(s, *m);
        return true;
    }
    if (pondering) {
        ActiveSearch& search = *c.active;
        search.purpose = SearchPurpose::GAME_MOVE;
        search.pondered_ms = now_ms() - search.started_ms;
        search.shown = ShownLine{search.root, NULL_MOVE};
        show_line_again(s, search.root, search.last_iteration);
        allow_search_time(s, game_move_limits(s).time_ms);
    } else {
        const Pondered pondered = *c.pondered;
        c.pondered.reset();
        show_line_again(s, pondered.root, pondered.last_iteration);
        play_engine_move(s, pondered.result, 0);
        run_lines_after_move(s);
    }
    return true;
}

// A line too long to read runs no command, and a search goes on: the line
// is answered in the form of the mode's other refusals.
void refuse_long_line(Session& s) {
    const std::string limit = std::to_string(LineSplitter::MAX_LINE_BYTES);
    if (s.uci_mode) {
        s.sink.out("info string line longer than " + limit + " bytes not read\n");
        return;
    }
    s.sink.out("Error (line longer than " + limit + " bytes): not read\n");
    print_prompt(s);
}

}  // namespace

EventQueue& events(Session& s) { return *s.control.queue; }

void start_reading_input(Session& s) {
    SearchControl& c = s.control;
    if (c.reading) return;
    c.reading = true;
    start_input_reader(c.queue);
}

bool input_pending(Session& s) { return events(s).input_waiting(); }

void begin_long_command(Session& s) { events(s).arm_interrupt(); }

bool interrupted_by_input(Session& s) { return events(s).interrupted(); }

bool searching(Session& s) { return s.control.active.has_value(); }

bool move_owed(Session& s) { return searching(s) && s.control.active->purpose == SearchPurpose::GAME_MOVE; }

void make_way_for(Session& s, const std::string& line) {
    const DuringSearch effect = during_search(s, line);
    if (effect == RUNS_AT_ONCE) return;
    SearchControl& c = s.control;
    c.pondered.reset();
    const TimeSpent spent = time_spent_on_move(s);
    abandon_search(s);
    // Only a setting lets the move's next search count the time spent on
    // it: any other command may change the move the engine is to make.
    c.spent_before = effect == RESTARTS_SEARCH ? spent : TimeSpent{};
    c.analysis_done = false;
}

bool run_line(Session& s, const std::string& line) {
    // A UCI line decides for itself what it does to a running search.
    if (s.uci_mode) return dispatch_uci_command(s, line);
    if (answer_from_ponder(s, line)) {
        print_prompt(s);
        return true;
    }
    make_way_for(s, line);
    if (!dispatch_guarded(s, line)) return false;
    print_prompt(s);
    return true;
}

void think_when_due(Session& s) {
    SearchControl& c = s.control;
    if (c.active || s.paused || s.position_refused || input_pending(s)) return;
    if (c.reading && input_bytes_waiting()) return;
    if (s.analyzing) {
        if (c.analysis_done || count_legal_moves(s.game.board()) == 0) return;
        SearchLimits limits;
        limits.infinite = true;
        start_search(s, SearchPurpose::ANALYSIS, s.game.board(), limits);
    } else if (engine_on_move(s)) {
        if (play_from_book(s)) return;
        SearchLimits limits = game_move_limits(s);
        limits.time_ms -= std::int64_t(c.spent_before.counted());
        if (limits.hard_ms > 0) {
            limits.soft_ms = std::max<std::int64_t>(1, limits.soft_ms - std::int64_t(c.spent_before.counted()));
            limits.hard_ms = std::max<std::int64_t>(1, limits.hard_ms - std::int64_t(c.spent_before.counted()));
        }
        start_search(s, SearchPurpose::GAME_MOVE, s.game.board(), limits);
    } else if (pondering_due(s)) {
        start_pondering(s);
    }
}

bool handle_next_event(Session& s) {
    SearchControl& c = s.control;
    const bool unread = c.reading && !c.active && !input_pending(s) && input_bytes_waiting();
    EventQueue::Taken taken = events(s).wait(EventQueue::REPORT_OR_INPUT, unread ? UNREAD_INPUT_RECHECK_MS : -1);
    if (taken.report) {
        handle_report(s, *taken.report);
        return true;
    }
    if (!taken.input) return true;
    if (taken.input->ended) {
        abandon_search(s);
        return false;
    }
    if (taken.input->too_long) {
        refuse_long_line(s);
        return true;
    }
    return run_line(s, taken.input->line);
}

void abandon_search(Session& s) {
    SearchControl& c = s.control;
    if (!c.active) return;
    c.active->play_move = false;
    c.spent_before = {};
    conclude_search(s);
}

void start_interface_search(Session& s, const Board& root, const SearchLimits& limits) {
    start_search(s, SearchPurpose::INTERFACE, root, limits);
}

void stop_search(Session& s) {
    if (s.control.active) s.engine.stop();
}

void conclude_search(Session& s) {
    SearchControl& c = s.control;
    if (!c.active) return;
    s.engine.stop();
    while (c.active) {
        EventQueue::Taken taken = events(s).wait(EventQueue::REPORT);
        if (taken.report) handle_report(s, *taken.report);
    }
}

void await_search(Session& s) {
    while (s.control.active) {
        EventQueue::Taken taken = events(s).wait(EventQueue::REPORT);
        if (taken.report) handle_report(s, *taken.report);
    }
}

void stop_pondering(Session& s) {
    SearchControl& c = s.control;
    if (c.active && c.active->purpose == SearchPurpose::PONDER) abandon_search(s);
    c.pondered.reset();
}

void give_search_time(Session& s, std::int64_t ms) { allow_search_time(s, ms); }

void move_now(Session& s) {
    SearchControl& c = s.control;
    if (c.active && c.active->purpose == SearchPurpose::GAME_MOVE) s.engine.stop();
}

void pause_thinking(Session& s) {
    SearchControl& c = s.control;
    if (s.paused) return;
    s.paused = true;
    if (!c.active) return;
    const TimeSpent spent = time_spent_on_move(s);
    abandon_search(s);
    c.spent_before = spent;
}

void resume_thinking(Session& s) { s.paused = false; }

void stop_analysing(Session& s) {
    abandon_search(s);
    s.analyzing = false;
}

Move hint_move(Session& s) {
    const SearchControl& c = s.control;
    if (s.position_refused) return NULL_MOVE;
    const Board& now = s.game.board();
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
std::string search_status_line(Session& s) {
    const SearchControl& c = s.control;
    if (!c.active) return {};
    const SearchProgress p = s.engine.progress();
    const std::uint64_t centiseconds = (now_ms() - c.active->started_ms) / 10;
    const int left = std::max(0, c.active->root_moves - p.root_moves_begun);
    std::ostringstream line;
    line << "stat01: " << centiseconds << ' ' << p.nodes << ' ' << p.depth << ' ' << left << ' '
         << c.active->root_moves;
    if (p.root_move != NULL_MOVE) line << ' ' << to_san(c.active->root, p.root_move);
    return line.str();
}

void run_after_move(Session& s, const std::string& line) { s.control.after_move.push_back(line); }

SearchResult search_in_command(Session& s, const Board& root, const SearchLimits& limits) {
    SearchControl& c = s.control;
    start_search(s, SearchPurpose::COMMAND, root, limits);
    const int id = c.active->id;
    bool stop_sent = false;
    for (;;) {
        EventQueue::Taken taken = events(s).wait(stop_sent ? EventQueue::REPORT : EventQueue::REPORT_OR_INTERRUPT);
        if (!taken.report) {
            if (!stop_sent) s.engine.stop();
            stop_sent = true;
            continue;
        }
        const bool ends = taken.report->done && taken.report->search == id;
        if (ends) {
            SearchResult result = taken.report->result;
            handle_report(s, *taken.report);
            return result;
        }
        handle_report(s, *taken.report);
    }
}

SearchLimits game_move_limits(const Session& s) {
    return limits_from(s.time_control, MAX_SEARCH_DEPTH, s.move_overhead_ms);
}

SearchLimits limits_from(const TimeControl& tc, int max_depth, std::int64_t overhead_ms) {
    SearchLimits limits;
    limits.time_ms = tc.allotment(overhead_ms);
    const TimeControl::SoftHard selective = tc.selective_limits(overhead_ms);
    limits.soft_ms = selective.soft_ms;
    limits.hard_ms = selective.hard_ms;
    limits.depth = max_depth;
    if (tc.fixed_depth > 0 && tc.fixed_depth < max_depth) limits.depth = tc.fixed_depth;
    return limits;
}
