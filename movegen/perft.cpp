/*
 * Walks the tree of legal moves recursively, trying each move on a copy of the board, so nothing
 * has to be undone. div hands each legal root move's subtree to perft, while test_hashing recurses
 * by itself to check the hash that apply carries along. A raised stop flag ends the walk without
 * an error.
 */
#include "movegen/perft.hpp"

#include "board/apply.hpp"
#include "board/attacks.hpp"
#include "movegen/genmoves.hpp"

std::uint64_t perft(const Board& b, int depth, const std::atomic<bool>* stop) {
    if (depth <= 0) return 1;
    // The last ply counts the legal moves without making them.
    if (depth == 1) return std::uint64_t(count_legal_moves(b));
    if (is_raised(stop)) return 0;
    MoveList list;
    generate_moves(b, list);
    std::uint64_t leaves = 0;
    for (Move m : list) {
        Board copy = b;
        if (apply(copy, m)) leaves += perft(copy, depth - 1, stop);
    }
    return leaves;
}

void div(const Board& b, int depth, const DivReport& report, const std::atomic<bool>* stop) {
    MoveList list;
    generate_moves(b, list);
    for (Move m : list) {
        if (is_raised(stop)) return;
        Board copy = b;
        const bool legal = apply(copy, m);
        // At depth 1 perft receives 0 and returns 1, so each legal root move reports one leaf.
        report(m, legal, legal ? perft(copy, depth - 1, stop) : 0);
    }
}

int test_hashing(const Board& b, int depth, const HashMismatchReport& mismatch, const std::atomic<bool>* stop) {
    MoveList list;
    generate_moves(b, list);
    int visited = 1;
    if (b.compute_hash() != b.hash) {
        mismatch(depth);
        visited = 0;
    }
    if (depth <= 0) return 1;
    if (is_raised(stop)) return visited;
    for (Move m : list) {
        Board copy = b;
        if (apply(copy, m)) visited += test_hashing(copy, depth - 1, mismatch, stop);
    }
    return visited;
}
