#include "session/uci_info.hpp"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "board/apply.hpp"
#include "board/attacks.hpp"
#include "notation/notation.hpp"
#include "search/search.hpp"

namespace {

// The figures of a line: multipv is the line's number, 0 when the search
// reports one line only. The selective depth is never shown below the depth.
std::string figures(int depth, int seldepth, int multipv, int score, const char* bound, std::uint64_t nodes,
                    std::uint64_t ms, int hashfull) {
    std::string line = "info depth " + std::to_string(depth);
    seldepth = std::max(seldepth, depth);
    if (seldepth > 0) line += " seldepth " + std::to_string(seldepth);
    if (multipv > 0) line += " multipv " + std::to_string(multipv);
    line += " score " + uci_score(score) + bound;
    line += " nodes " + std::to_string(nodes);
    if (ms > 0) line += " nps " + std::to_string(nodes * 1000 / ms);
    line += " time " + std::to_string(ms) + " hashfull " + std::to_string(hashfull);
    return line;
}

const char* bound_text(const IterationReport& r) {
    if (r.partial || r.bound == LOWER) return " lowerbound";
    if (r.bound == UPPER) return " upperbound";
    return "";
}

// No line is shown as none: a window that failed low in the first
// iteration knows no line.
std::string pv_text(const MoveList& pv) {
    if (pv.empty()) return "";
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

std::string uci_info_line(const IterationReport& r, bool numbered) {
    return figures(r.depth, r.seldepth, numbered ? r.line : 0, r.score, bound_text(r), r.total_nodes, r.total_ms,
                   r.hashfull) +
           pv_text(r.pv) + '\n';
}

std::string uci_progress_line(const ProgressReport& p) {
    if (p.kind == ProgressReport::ROOT_MOVE)
        return "info depth " + std::to_string(p.depth) + " currmove " + uci_move(p.move) + " currmovenumber " +
               std::to_string(p.move_number) + '\n';
    std::string line = "info nodes " + std::to_string(p.nodes);
    if (p.ms > 0) line += " nps " + std::to_string(p.nodes * 1000 / p.ms);
    return line + " hashfull " + std::to_string(p.hashfull) + " time " + std::to_string(p.ms) + '\n';
}

std::string uci_result_lines(const Board& root, const SearchResult& result, const IterationReport& last,
                             bool numbered) {
    if (result.best == NULL_MOVE) {
        // Mated or stalemated: nothing to search, nothing to play.
        const bool mated = in_check(root, root.side_to_move());
        return std::string("info depth 0 score ") + (mated ? "mate 0" : "cp 0") + "\nbestmove 0000\n";
    }
    // The totals again when the search went on after its last line.
    // The line is the one last shown for the same move and depth, which may
    // go on past the search's own.
    const SearchStatistics& s = result.statistics;
    const bool shown = last.depth == result.depth && last.pv.count >= result.pv.count && !last.pv.empty() &&
                       last.pv.at(0) == result.best;
    std::string lines;
    if (last.depth == 0 || s.total_nodes != last.total_nodes)
        lines = figures(result.depth, last.seldepth, numbered ? 1 : 0, result.score,
                        last.partial && result.depth == last.depth ? " lowerbound" : "", s.total_nodes,
                        result.elapsed_ms, last.hashfull) +
                pv_text(shown ? last.pv : result.pv) + '\n';
    lines += "bestmove " + uci_move(result.best);
    Board after = root;
    apply(after, result.best);
    if (result.ponder != NULL_MOVE && find_generated_move(after, result.ponder, true))
        lines += " ponder " + uci_move(result.ponder);
    return lines + '\n';
}
