#include "session/uci_info.hpp"

#include <cctype>
#include <cstdlib>

#include "board/apply.hpp"
#include "board/attacks.hpp"
#include "notation/notation.hpp"
#include "search/search.hpp"

namespace {

std::string figures(int depth, int seldepth, int score, bool lower_bound, std::uint64_t nodes, std::uint64_t ms,
                    int hashfull) {
    std::string line = "info depth " + std::to_string(depth);
    if (seldepth > 0) line += " seldepth " + std::to_string(seldepth);
    line += " score " + uci_score(score) + (lower_bound ? " lowerbound" : "");
    line += " nodes " + std::to_string(nodes);
    if (ms > 0) line += " nps " + std::to_string(nodes * 1000 / ms);
    line += " time " + std::to_string(ms) + " hashfull " + std::to_string(hashfull);
    return line;
}

std::string pv_text(const MoveList& pv) {
    std::string text = " pv";
    for (Move m : pv) text += ' ' + uci_move(m);
    return text;
}

}  // namespace

std::string uci_move(Move m) {
    if (m == NULL_MOVE) return "0000";
    std::string text = to_coordinate(m);
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string uci_score(int score) {
    if (score > MATE_BOUND) return "mate " + std::to_string((MATE - score + 1) / 2);
    if (score < -MATE_BOUND) return "mate -" + std::to_string((MATE + score + 1) / 2);
    return "cp " + std::to_string(score);
}

std::string uci_info_line(const IterationReport& r) {
    return figures(r.depth, r.seldepth, r.score, r.partial, r.total_nodes, r.total_ms, r.hashfull) + pv_text(r.pv) +
           '\n';
}

std::string uci_result_lines(const Board& root, const SearchResult& result, const IterationReport& last) {
    if (result.best == NULL_MOVE) {
        // Mated or stalemated: nothing to search, nothing to play.
        const bool mated = in_check(root, root.side_to_move());
        return std::string("info depth 0 score ") + (mated ? "mate 0" : "cp 0") + "\nbestmove 0000\n";
    }
    // The totals again when the search went on after its last line.
    const SearchStatistics& s = result.statistics;
    std::string lines;
    if (last.depth == 0 || s.total_nodes != last.total_nodes)
        lines = figures(result.depth, last.seldepth, result.score, last.partial && result.depth == last.depth,
                        s.total_nodes, result.elapsed_ms, last.hashfull) +
                pv_text(result.pv) + '\n';
    lines += "bestmove " + uci_move(result.best);
    Board after = root;
    apply(after, result.best);
    if (result.ponder != NULL_MOVE && find_generated_move(after, result.ponder, true))
        lines += " ponder " + uci_move(result.ponder);
    return lines + '\n';
}
