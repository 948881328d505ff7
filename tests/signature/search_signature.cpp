// The search signature: fixed-depth searches of a fixed set of positions,
// with the hash keys drawn from a fixed seed, give one node count per
// position, the move chosen, and their total. The recorded signature is the
// program's own output; it proves nothing about strength or correctness. It
// changes exactly when the tree the search walks changes, so a change meant
// only to make the search faster (or to move it around) must leave it as it
// is, and a change meant to alter the search records the new signature in
// the same commit.
//
// The selective search (the Selective Search setting) has a signature of its
// own, of the same searches.
//
//   search_signature                  prints the signature
//   search_signature --check <file>   compares it with a recorded one
//   search_signature --selective ...  the same, of the selective search

#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "board/tables.hpp"
#include "notation/fen.hpp"
#include "notation/notation.hpp"
#include "search/search.hpp"

namespace {

constexpr std::uint32_t SIGNATURE_SEED = 5489;

struct SignaturePosition {
    const char* name;
    const char* fen;
    int depth;
};

// Openings, middlegames, tactics and endings: between them they reach the
// null move, futility pruning, the extensions, table cut-offs, mates and
// long quiescence sequences.
constexpr SignaturePosition POSITIONS[] = {
    {"start", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 8},
    {"italian", "r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/2NP1N2/PPP2PPP/R1BQK2R b KQkq - 0 5", 7},
    {"dragon", "r1bq1rk1/pp2ppbp/2np1np1/8/3NP3/2N1BP2/PPPQ2PP/R3KB1R w KQ - 3 9", 6},
    {"kiwipete", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 5},
    {"queens gambit", "r2q1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP2BPPP/R2Q1RK1 w - - 0 10", 7},
    {"promotions", "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 6},
    {"pins", "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 6},
    {"sacrifice", "2rr3k/pp3pp1/1nnqbN1p/3pN3/2pP4/2P3Q1/PPB4P/R4RK1 w - - 0 1", 7},
    {"mate", "kbK5/pp6/1P6/8/8/8/8/R7 w - - 0 1", 7},
    {"rook ending", "8/5pk1/6p1/8/3R4/6P1/r4PK1/8 w - - 0 40", 8},
    {"rook and pawns", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 9},
    {"pawn race", "8/8/1p2k3/p1p5/P1P2K2/1P6/8/8 w - - 0 50", 14},
    {"queen ending", "8/6k1/8/5q2/8/8/1Q4PK/8 b - - 0 60", 7},
    {"minor pieces", "8/3k4/2n5/3p1b2/3P4/2N1BK2/8/8 w - - 0 45", 7},
};

std::string signature(bool selective) {
    std::ostringstream out;
    auto engine = std::make_unique<Engine>();
    SearchSettings settings;
    settings.selective = selective;
    engine->set_settings(settings);
    std::uint64_t total = 0;
    for (const SignaturePosition& p : POSITIONS) {
        const Board b = board_from_fen_text(p.fen, false);
        engine->reset();
        const Move best = search_to_depth(*engine, b, p.depth).best;
        const Engine::IterationFigures figures = engine->iteration_figures();
        std::uint64_t nodes = 0;
        for (int d = 1; d <= p.depth; ++d) nodes += figures.nodes[d];
        total += nodes;
        out << p.name << ": depth " << p.depth << ", " << nodes << " nodes, " << to_coordinate(best) << '\n';
    }
    out << "total: " << total << " nodes\n";
    return out.str();
}

std::string read_file(const char* name) {
    std::ifstream in(name);
    if (!in) return {};
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

int main(int argc, char** argv) {
    seed_random(SIGNATURE_SEED);
    init_tables();
    const bool selective = argc >= 2 && std::string(argv[1]) == "--selective";
    if (selective) {
        --argc;
        ++argv;
    }
    const std::string actual = signature(selective);
    if (argc == 3 && std::string(argv[1]) == "--check") {
        const std::string recorded = read_file(argv[2]);
        if (actual == recorded) {
            std::cout << actual;
            return 0;
        }
        std::cout << "The search signature changed. Recorded:\n"
                  << recorded << "Now:\n"
                  << actual
                  << "A change that only speeds up or moves the search must not change it; one that means to change "
                     "the search records the new signature in the same commit.\n";
        return 1;
    }
    std::cout << actual;
    return 0;
}
