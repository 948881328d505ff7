#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "board/board.hpp"
#include "eval/eval_state.hpp"
#include "search/node_search.hpp"
#include "search/repetition.hpp"
#include "search/score.hpp"
#include "search/search_limits.hpp"
#include "search/search_report.hpp"
#include "search/search_settings.hpp"
#include "search/selective_search.hpp"
#include "search/trans_table.hpp"

class Engine;

// One worker of the engine's search, on one thread: iterative deepening with
// aspiration windows around the node search (node_search.hpp). A worker owns
// everything its search changes (its repetition path, its pawn cache and
// noise, its histories and counters) and shares with the engine's other
// workers only the engine's table and flags. It reads no input and formats
// nothing: the main worker (number 0) reports through the search's listener.
//
// Its state is private: the engine starts, stops and reads it. A helper
// (number 1 up) searches the same root within the same limits and settings,
// at the depths of its own schedule.
class Searcher {
  public:
    // The worker number of engine, with pawn tables of pawn_slots slots a
    // colour. Throws std::bad_alloc.
    Searcher(Engine& engine, std::size_t pawn_slots, int number);

    Searcher(const Searcher&) = delete;
    Searcher& operator=(const Searcher&) = delete;

    // A helper skips some iterations, so that the helpers spread over the
    // depths around the main worker's instead of all repeating them; the
    // main worker (number 0) searches every depth.
    static bool skips_iteration(int number, int depth);

  private:
    friend class Engine;
    friend class NodeSearch;
    friend class SelectiveSearch;
    friend struct SearcherAccess;  // the unit tests' window onto a worker

    // Node-search and quiescence nodes, counted apart as the thinking lines
    // show them.
    struct NodeCounts {
        std::uint64_t nodes = 0;
        std::uint64_t qnodes = 0;
    };

    // One of the lines an iteration reports: a root move with its score and
    // the moves that follow it.
    struct RootLine {
        Score score = 0;
        MoveList pv;
    };

    // Takes the search's limits, settings and game record, before its
    // thread is woken.
    void prepare(const RepetitionTable& game_history, const SearchLimits& search_limits,
                 const SearchSettings& search_settings, const SearchListener* search_listener);

    // The iterative-deepening loop; fills pv and returns the score of the
    // last accepted iteration. With the Selective Search setting on it is
    // iterate_selective's (selective_driver.cpp).
    Score iterate(const Board& b, int max_depth, MoveList& pv);
    Score iterate_selective(const Board& b, int max_depth, MoveList& pv);

    // Back to the start-up state (NEW): an empty repetition path, cleared
    // histories and counters. The pawn cache and the noise go on.
    void reset();

    // Raises the node search's aborted once the deadline has passed, the
    // node limit is reached (by all workers together) or a stop has been
    // asked for.
    void check_time();

    // Sets the nodes this worker shows other threads back to 0.
    void clear_progress();
    // The nodes this worker last showed other threads.
    NodeCounts published_nodes() const;

    // The strength limit's move, after the search: one of the root moves of
    // the last iteration's lines within spread of the best, chosen with key.
    // The result then holds that move, its score and its line.
    void choose_weaker_move(SearchResult& result, int spread, std::uint64_t key) const;

    Move first_legal_move(const Board& b);
    Move expected_reply(const Board& b, Move m);
    void clear_statistics();

    // A root move this root search may choose: one the limits allow and no
    // line of this iteration has taken yet.
    bool root_move_allowed(Move m) const;
    // The lines this search finds at each depth: the MultiPV setting's, or
    // the strength limit's when it wants more for its choice (those beyond
    // MultiPV are not reported), at most the root moves it may choose; 1
    // for a helper.
    int lines_wanted(const Board& b) const;
    void keep_complete_lines(int found);
    // One root search for one line, with the moves of the lines already
    // found left out: an aspiration window around centre, searched again
    // with the open window when it fails (which is reported first, with
    // previous as the line known when the window failed low). Fills line_pv
    // and returns its score.
    Score search_line(const Board& b, int depth, int line, Score centre, int half_width, const MoveList& previous,
                      MoveList& line_pv);
    // The selective search's root search for one line (selective_driver.cpp):
    // a window around centre that widens on the side that failed, each
    // failure reported first, as search_line's is.
    Score search_selective_line(const Board& b, int depth, int line, Score centre, const MoveList& previous,
                                MoveList& line_pv);
    // Reports line's window failing with v as its bound, with previous as
    // the line known on a fail low and the move that failed high otherwise.
    void report_bound(const Board& b, int depth, int line, Score v, Bound bound, const MoveList& previous,
                      const MoveList& line_pv);
    // Before the first iteration: nothing of the progress shown yet, no
    // line found, and the lines this search reports.
    void start_lines(const Board& b);
    // The steps both iterative loops share: the search's start, and each
    // iteration's start and count.
    std::uint64_t begin_search(MoveList& pv);
    void begin_iteration(int depth);
    void count_iteration(int depth);
    // The lines of one iteration one by one, each without the root moves of
    // those before it; an interrupted one is dropped, the ones before it
    // stand. prev and pv are the last accepted iteration's score and line.
    // Returns the lines found, in lines; first_score and first_pv get line
    // 1's result even when it was interrupted.
    int search_lines(const Board& b, int depth, Score prev, const MoveList& pv, int half_width, Score& first_score,
                     MoveList& first_pv);
    // The root moves the next line may choose, as a list: the limits' own
    // (empty for all) until a line is found, then every legal move
    // root_move_allowed takes.
    MoveList root_moves_left(const Board& b) const;
    // Puts the first found lines best first, the first found first among
    // equal scores.
    void sort_lines(int found);
    // Reports the first found lines of an iteration to the listener.
    void report_lines(const Board& b, int depth, int found);
    void report_iteration(const Board& b, int depth, Score score, const MoveList& pv, bool partial);
    // The report of a line as the listener gets it, the line continued from
    // the table when the settings ask for whole lines.
    IterationReport iteration_report(const Board& b, int depth, Score score, const MoveList& pv) const;
    // Continues line from the table while the stored moves are legal and no
    // position repeats, within the line or the game, up to depth moves. The
    // probes are not counted.
    void extend_line(const Board& b, int depth, MoveList& line) const;
    // The main worker's progress at a clock check, once the search has run
    // a second: a root move begun, and the nodes about once a second.
    void report_progress(std::uint64_t now);
    std::string iteration_state(const Board& b, int depth, Score prev, Score v, bool mate_found) const;
    SearchStatistics statistics() const;

    Engine& engine;
    TransTable& trans_table;
    SearchLimits limits;
    SearchSettings settings;
    std::uint64_t deadline = 0;
    // When the engine's search began, for the deadline of the next iterate;
    // 0: when iterate begins.
    std::uint64_t clock_start = 0;
    std::uint64_t iteration_start = 0;
    std::uint64_t iter_nodes[DEPTH_LIMIT] = {};
    std::uint64_t iter_time[DEPTH_LIMIT] = {};
    std::unique_ptr<EvalState> evaluation;
    // The tree below the root of each iteration: the node and quiescence
    // searches, with their counters, move history and repetition path.
    NodeSearch tree;
    // The selective search's tree, which keeps its counts in tree's.
    std::unique_ptr<SelectiveSearch> selective;
    int number = 0;
    std::uint64_t search_start = 0;
    std::atomic<std::uint64_t> progress_nodes{0};  // node-search nodes
    std::atomic<std::uint64_t> progress_qnodes{0};
    std::atomic<int> progress_depth{0};
    std::uint64_t completed_nodes = 0;  // of the iterations before the current one
    std::uint64_t completed_qnodes = 0;
    int accepted_depth = 0;
    const SearchListener* listener = nullptr;
    NodeCounts others_at_iteration_start;
    // The line and score of the last accepted iteration.
    MoveList last_line;
    Score last_score = 0;
    // The lines of the current iteration (the main worker has room for
    // MAX_MULTIPV, a helper for one), the scores their windows centre on
    // (those of the last accepted iteration), and the root moves of the
    // lines already found in this iteration, which the next line leaves out.
    std::vector<RootLine> lines;
    int lines_searched = 1;  // at each depth, by this search
    std::vector<Score> line_centres;
    MoveList excluded_root_moves;
    // The root moves and scores of the lines of the last iteration that
    // found every line it wanted, best first, for the strength limit.
    ScoredMove complete_scores[MAX_MULTIPV];
    int complete_lines = 0;
    // What the progress reports have shown: the root move begun and its
    // number and depth, and when the next count of nodes is due.
    std::uint32_t shown_root_move = 0;
    int shown_move_number = 0;
    int shown_depth = 0;
    std::uint64_t next_nodes_report = 0;
};
