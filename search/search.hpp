#pragma once

#include <cstdint>
#include <iosfwd>

#include "board/board.hpp"
#include "search/repetition.hpp"
#include "search/time_control.hpp"
#include "search/trans_table.hpp"

// Centipawns from the side to move's point of view, held in 16 bits.
using Score = std::int16_t;

inline constexpr int MATE = 20000;
inline constexpr int MATE_BOUND = 19900;
inline constexpr int INFINITE_SCORE = 30000;
inline constexpr int ABORT_SCORE = 12345;

// Mate scores count plies from the root; the table keeps them as distances
// from the node that stored them, so that another ply reads them back right.
inline Score score_to_table(int v, int ply) {
    if (v > MATE_BOUND) return Score(v + ply);
    if (v < -MATE_BOUND) return Score(v - ply);
    return Score(v);
}

inline Score score_from_table(int s, int ply) {
    if (s > MATE_BOUND) return Score(s - ply);
    if (s < -MATE_BOUND) return Score(s + ply);
    return Score(s);
}

// A best move's history grows by 2^depth; from depth 31 on the increment
// stays at 2^31, so no counter can come near overflowing.
inline std::uint64_t history_increment(int depth) {
    constexpr int CAP = 31;
    return std::uint64_t{1} << (depth < 0 ? 0 : depth > CAP ? CAP : depth);
}

// The search's depth cap: iterations go at most DEPTH_LIMIT - 1 plies deep
// (a game move searches that deep unless the clock or SD stops it), and the
// per-iteration statistics have a slot for each.
inline constexpr int DEPTH_LIMIT = 100;

// Thinking lines come in two layouts: the console's and the interface's.
inline constexpr int CONSOLE_OUTPUT = 0;
inline constexpr int XBOARD_OUTPUT = 2;

// The engine's search: iterative deepening with aspiration windows around an
// alpha-beta node search, a transposition table, the repetition table and the
// clock. One Searcher lives for the whole program.
class Searcher {
  public:
    Searcher();

    // The move to play in a game; charges the engine's clock. The position
    // has a legal move.
    Move choose_move(const Board& b);

    // A fixed-depth analysis (BENCH, EPD); does not charge the clock. The
    // depth is taken into 1 .. DEPTH_LIMIT.
    Move analyze(const Board& b, int depth);

    // The iterative-deepening loop; fills pv and returns the score of the
    // last accepted iteration.
    Score iterate(const Board& b, int max_depth, MoveList& pv);

    // Back to the start-up state (NEW).
    void reset();

    void set_fixed_time(std::int32_t ms);
    void set_fixed_depth(std::int32_t depth) { time_control.fixed_depth = depth; }

    // Raises aborted once the deadline has passed.
    void check_time();

    // One node: the table, the repetition path, the node body, the store.
    Score search(const Board& b, int depth, int ply, MoveList& pv, Score alpha, Score beta, bool null_ok);

    // The node body: draws, the horizon, the null move and the move loop.
    Score search_node(const Board& b, int depth, int ply, MoveList& pv, Score alpha, Score beta, bool null_ok);

    // Sorts the moves best first: hash move, mates, captures, promotions,
    // piece-square gain, history.
    void order_moves(const Board& b, MoveList& list);

    // The capture-only search at the horizon.
    Score quiesce(const Board& b, int depth, int ply, Score alpha, Score beta);

    // What the side making capture m gains on its square when both sides
    // recapture with their least valuable piece and either may stop.
    static int exchange(const Board& b, Move m);

    // The side to move's least valuable capture onto square, or NULL_MOVE.
    static Move least_valuable_capture(const Board& b, int square);

    TransTable trans_table;
    RepetitionTable rt;
    TimeControl time_control;
    std::uint64_t deadline = 0;
    bool aborted = false;
    bool post = true;
    std::uint64_t iteration_start = 0;
    std::uint64_t qnodes = 0, nodes = 0;
    std::uint64_t iter_nodes[DEPTH_LIMIT] = {};
    std::uint64_t iter_time[DEPTH_LIMIT] = {};
    std::uint64_t pv_hist[10] = {}, qpv_hist[10] = {};
    std::uint64_t asp_count = 0, null_count = 0, ext_count = 0, rzr_count = 0, fut_count = 0, xft_count = 0,
                  lmr_count = 0;
    std::uint64_t history[64][64] = {};
    std::uint64_t history_max = 0;
    std::uint64_t mate_history[64][64] = {};
    std::uint64_t mate_history_max = 0;

    // The best root move of the current iteration whose score is genuine; an
    // interrupted first iteration plays it.
    Move root_best = NULL_MOVE;
    Score root_best_score = 0;

    // Where thinking lines and statistics go, and in which layout.
    std::ostream* thinking_output = nullptr;
    int output_mode = CONSOLE_OUTPUT;

  private:
    Move first_legal_move(const Board& b);
    void clear_statistics();
    void print_header(const Board& b);
    void print_thinking_line(const Board& b, int depth, int score, const MoveList& pv);
    void print_statistics();
};
