#pragma once

#include <atomic>
#include <cstdint>

#include "board/attacks.hpp"
#include "board/board.hpp"
#include "eval/eval_state.hpp"
#include "search/move_picker.hpp"
#include "search/repetition.hpp"
#include "search/score.hpp"
#include "search/search_report.hpp"
#include "search/trans_table.hpp"

class Searcher;

// The alpha-beta search below the root of one iteration, on one thread: the
// node search with its table probes and stores, the repetition path, the
// null move, extensions and futility pruning, and the capture-only search at
// the horizon. It copies the board for every move instead of unmaking it.
//
// It belongs to a Searcher, whose limits say which root moves may be chosen
// and whose clock check it calls every few nodes; the check raises aborted,
// after which every node returns at once.
class NodeSearch {
  public:
    // Searches in table with the pawn cache and noise of evaluation.
    NodeSearch(Searcher& owner, TransTable& table, EvalState& evaluation);

    NodeSearch(const NodeSearch&) = delete;
    NodeSearch& operator=(const NodeSearch&) = delete;

    // One node: the table, the repetition path, the node body, the store.
    Score search(const Board& b, int depth, int ply, MoveList& pv, Score alpha, Score beta, bool null_ok) {
        return search(b, depth, ply, pv, alpha, beta, null_ok, in_check(b, b.side_to_move()));
    }

    // The same, told whether the side to move is in check: a parent knows it
    // already, from testing whether its move gives check.
    Score search(const Board& b, int depth, int ply, MoveList& pv, Score alpha, Score beta, bool null_ok, bool checked);

    // The node body: draws, the horizon, the null move and the move loop.
    Score search_node(const Board& b, int depth, int ply, MoveList& pv, Score alpha, Score beta, bool null_ok,
                      bool checked);

    // The capture-only search at the horizon.
    Score quiesce(const Board& b, int depth, int ply, Score alpha, Score beta);

    // Sorts the moves best first, in the order the node search tries them:
    // hash move, mates, captures, promotions, piece-square gain, history.
    void order_moves(const Board& b, MoveList& list);

    // Before a search: no counts, no history. The table, the path and the
    // pawn cache stay as they are.
    void clear();

    // The table, the searcher's own or one shared by the threads of a
    // parallel search.
    TransTable& trans_table;
    // The game's positions and, during a search, the path to the node.
    RepetitionTable rt;
    // This thread's counters of the running or the last search.
    SearchStatistics counters;
    MoveHistory history;
    // Nodes of the current iteration: node-search and quiescence entries.
    std::uint64_t nodes = 0, qnodes = 0;
    // The deepest ply the current iteration reached.
    int seldepth = 0;
    // Set by the clock check; every node entered afterwards returns at once.
    bool aborted = false;

    // The best root move of the current iteration whose score is genuine; an
    // interrupted first iteration plays it.
    Move root_best = NULL_MOVE;
    Score root_best_score = 0;

    // The legal root moves the current iteration has begun and the last of
    // them, for other threads to read.
    std::atomic<int> root_moves_begun{0};
    std::atomic<std::uint32_t> root_move{0};

  private:
    bool root_move_allowed(Move m) const;

    Searcher& owner;
    EvalState& evaluation;
};
