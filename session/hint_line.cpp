/*
 * Keeps the expected reply beside the latest line, so a final line of one move can be completed.
 */
#include "session/hint_line.hpp"

void HintLine::add_iteration(const MoveList& pv) {
    if (pv.empty()) return;
    if (pv.count >= 2)
        reply = pv.at(1);
    else if (!line.empty() && line.at(0) != pv.at(0))
        reply = NULL_MOVE;
    line = pv;
}

MoveList HintLine::completed(const MoveList& pv) const {
    MoveList result = pv;
    // The reply answers one particular first move only.
    if (result.count == 1 && reply != NULL_MOVE && !line.empty() && line.at(0) == result.at(0)) result.push(reply);
    return result;
}
