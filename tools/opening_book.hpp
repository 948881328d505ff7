#pragma once

#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "board/board.hpp"

// An opening book in the PolyGlot format: 16-byte entries, highest byte
// first (key 64 bits, move 16, weight 16, learn 32), sorted by key. Books
// run to tens of megabytes, so the file stays open and each position is
// found by a binary search on it; nothing of it is held in memory.

struct BookEntry {
    std::uint16_t move;    // PolyGlot's move code (notation/polyglot.hpp)
    std::uint16_t weight;  // how often the move is to be chosen, relative to the others
};

class OpeningBook {
  public:
    static constexpr std::uint64_t ENTRY_BYTES = 16;

    // Opens the book at path in place of the open one: an empty text, or
    // why the file is no book, and then the open book stays.
    std::string open(const std::string& path);
    void close();
    bool is_open() const { return file.is_open(); }
    const std::string& path() const { return file_path; }

    // The entries for key, in the file's order; nothing when the file can
    // no longer be read.
    std::optional<std::vector<BookEntry>> entries(std::uint64_t key);

  private:
    bool read_at(std::uint64_t index, unsigned char (&bytes)[ENTRY_BYTES]);

    std::ifstream file;
    std::string file_path;
    std::uint64_t count = 0;
};

// One of the entries' legal moves in b, chosen with a chance in proportion
// to its weight by random, a number drawn evenly from all 64-bit values. A
// move that is not legal in b, and one of weight 0, is never chosen; nothing
// when no move is left.
std::optional<Move> pick_book_move(const Board& b, const std::vector<BookEntry>& entries, std::uint64_t random);
