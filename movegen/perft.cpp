#include "movegen/perft.hpp"

#include <ostream>

#include "board/apply.hpp"
#include "board/attacks.hpp"
#include "movegen/genmoves.hpp"
#include "notation/notation.hpp"

std::uint64_t perft(const Board& b, int depth) {
    if (depth <= 0) return 1;
    // The last ply counts the legal moves without making them.
    if (depth == 1) return std::uint64_t(count_legal_moves(b));
    MoveList list;
    generate_moves(b, list);
    std::uint64_t leaves = 0;
    for (Move m : list) {
        Board copy = b;
        if (apply(copy, m)) leaves += perft(copy, depth - 1);
    }
    return leaves;
}

void div(const Board& b, int depth, std::ostream& out) {
    MoveList list;
    generate_moves(b, list);
    for (Move m : list) {
        Board copy = b;
        out << to_coordinate(m) << ' ';
        if (apply(copy, m)) out << perft(copy, depth - 1) << '\n';
    }
}

int test_hashing(const Board& b, int depth, std::ostream& out) {
    MoveList list;
    generate_moves(b, list);
    int visited = 1;
    if (b.compute_hash() != b.hash) {
        out << "FAIL at depth: " << depth << '\n';
        visited = 0;
    }
    if (depth <= 0) return 1;
    for (Move m : list) {
        Board copy = b;
        if (apply(copy, m)) visited += test_hashing(copy, depth - 1, out);
    }
    return visited;
}
