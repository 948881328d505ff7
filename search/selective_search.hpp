#pragma once

#include <cstdint>

#include "board/board.hpp"
#include "eval/eval_state.hpp"
#include "search/score.hpp"
#include "search/trans_table.hpp"

class Searcher;
class NodeSearch;

// The selective search below the root of one iteration, on one thread: a
// principal-variation search that spends its nodes where the play is. Late
// quiet moves are searched shallower (late-move reductions) or not at all
// (late-move, futility and exchange pruning); a position far above beta is
// cut at once (reverse futility, an adaptive null move) and one far below
// alpha goes straight to the quiescence search (razoring). The moves go by
// hash move, winning captures, killers, counter move and a history with
// gravity, then the losing captures.
//
// It works on the same board (copy-make), move generation, table and
// repetition path as the default search, and keeps its counts in the
// owner's NodeSearch, so that the clock check, the progress shown to other
// threads and the statistics block read them where they always do.
class SelectiveSearch {
  public:
    static constexpr int MAX_PLY = 128;

    SelectiveSearch(Searcher& owner, NodeSearch& base, TransTable& table, EvalState& evaluation);

    ~SelectiveSearch();

    SelectiveSearch(const SelectiveSearch&) = delete;
    SelectiveSearch& operator=(const SelectiveSearch&) = delete;

    // Searches the root once to depth within the window (alpha, beta), among
    // the root moves allowed (all when the list is empty). Fills pv with the
    // best line found and returns its score; a result on or outside the
    // window is a bound. Once the owner's search was aborted the score means
    // nothing, and pv holds the line of the best root move searched to the
    // end, if any.
    Score search_root(const Board& b, int depth, Score alpha, Score beta, const MoveList& allowed, MoveList& pv);

    // Whether the owner's best root move so far only failed high: its score
    // is a bound, and a search of the move within a wider window has yet
    // to confirm it.
    bool root_best_failed_high() const { return root_fail_high; }

    // Before a search: the histories fade, the killers go.
    void new_search();
    // Back to the start-up state: no history at all.
    void clear();

  private:
    struct Frame {
        int eval = 0;
        Move killers[2] = {NULL_MOVE, NULL_MOVE};
        bool null_ok = true;
        bool checked = false;  // in check at this node
    };

    int search(const Board& b, int depth, int ply, int alpha, int beta, bool checked, bool cut_node);
    int search_body(const Board& b, int depth, int ply, int alpha, int beta, bool checked, bool cut_node);
    int quiesce(const Board& b, int ply, int alpha, int beta, bool checked);
    void tick();

    int& history_of(Color c, Move m) { return history[c][m.from][m.to]; }
    std::int16_t* reply_cells(const Board& b) {
        const Move last = b.last_move;
        if (last == NULL_MOVE || last.kind == NULL_KIND) return nullptr;
        return &reply_history[last.color == BLACK ? 1 : 0][int(last.kind)][last.to][0][0];
    }
    Move& counter_of(const Board& b) {
        const Move last = b.last_move;
        return counter[last.color == BLACK ? 1 : 0][last.kind == NULL_KIND ? 0 : int(last.kind)][last.to];
    }
    void reward(const Board& b, int ply, int depth, Move best, const Move* quiets, int quiet_count);

    Searcher& owner;
    NodeSearch& base;
    TransTable& trans_table;
    EvalState& evaluation;
    const MoveList* root_allowed = nullptr;
    int root_depth = 0;
    bool root_fail_high = false;  // of the best root move so far

    Frame frames[MAX_PLY + 2];
    Move pv_table[MAX_PLY][MAX_PLY];
    int pv_length[MAX_PLY] = {};
    int history[2][64][64] = {};
    Move counter[2][KIND_COUNT][64];
    // The history of a quiet move as the reply to the last move: by the
    // last move's colour, kind and square, then the reply's kind and square.
    std::int16_t (*reply_history)[KIND_COUNT][64][KIND_COUNT][64];
};
