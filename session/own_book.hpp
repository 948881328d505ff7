#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <string>

#include "board/board.hpp"
#include "tools/opening_book.hpp"

struct Session;

// The engine's own opening book (OwnBook, Book File): when it is to choose
// a game move in a position of the book, it plays a book move at once
// instead of searching. The moves are chosen by their weights with a
// generator of the session's own, seeded by Random Seed, so that a seed
// repeats the choices.
struct OwnBook {
    bool on = false;
    OpeningBook book;
    std::mt19937_64 random;
    // A fault found while playing (no book set, the file unreadable) is told
    // once, not at every move; setting either setting again clears it.
    bool fault_told = false;
};

// The book move for the game's position, when OwnBook is on and the book has
// a legal one; nothing otherwise. A book that cannot be used is reported
// once, in the face's own form, and play goes on without it.
std::optional<Move> own_book_move(Session& s);

// Book File: the book is opened (an empty text closes it). An empty text,
// or why the book stays as it was.
std::string set_book_file(Session& s, const std::string& path);

// OwnBook on or off.
void set_own_book(Session& s, bool on);

// The seed the session's choices start from: Random Seed, or the clock for 0.
void seed_choices(Session& s);
