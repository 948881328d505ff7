/*
 * Looks up the game's position in the session's book by its Polyglot key and draws one move from
 * the entries found; every way out without a move is nullopt, so the caller can search instead.
 */
#include "session/own_book.hpp"

#include "notation/polyglot.hpp"
#include "session/session.hpp"
#include "util/platform.hpp"

namespace {

// A book that cannot be used, told in the face's form: UCI's info string,
// the console's and xboard's error line.
void tell_fault(Session& s, const std::string& reason) {
    OwnBook& own = s.own_book;
    if (own.fault_told) return;
    own.fault_told = true;
    if (s.uci_mode)
        s.sink.out("info string " + reason + ": playing without the book\n");
    else
        s.sink.out("Error (" + reason + "): playing without the book\n");
}

}  // namespace

std::optional<Move> own_book_move(Session& s) {
    OwnBook& own = s.own_book;
    if (!own.on) return std::nullopt;
    if (!own.book.is_open()) {
        tell_fault(s, "OwnBook is on and no Book File is set");
        return std::nullopt;
    }
    const Board& b = s.game.board();
    const std::optional<std::vector<BookEntry>> entries = own.book.entries(polyglot_key(b));
    if (!entries) {
        tell_fault(s, "cannot read the book " + own.book.path());
        // Once closed, the book fails the is_open test on later calls, so the failed read is not
        // tried again at every move.
        own.book.close();
        return std::nullopt;
    }
    // The read worked but the position is not in the book: no fault, and the book stays open.
    if (entries->empty()) return std::nullopt;
    // A number is drawn only when there are entries, so positions outside the book do not advance
    // the seeded sequence.
    return pick_book_move(b, *entries, own.random());
}

std::string set_book_file(Session& s, const std::string& path) {
    OwnBook& own = s.own_book;
    if (path.empty()) {
        own.book.close();
        own.fault_told = false;
        return "";
    }
    const std::string refusal = own.book.open(path);
    // A refused path leaves the flag alone, so a fault already told stays told.
    if (refusal.empty()) own.fault_told = false;
    return refusal;
}

void set_own_book(Session& s, bool on) {
    s.own_book.on = on;
    s.own_book.fault_told = false;
}

void seed_choices(Session& s) { s.own_book.random.seed(s.random_seed != 0 ? std::uint64_t(s.random_seed) : now_ms()); }
