/*
 * Finds a position's moves in a PolyGlot file and picks one by weight. A file passes the checks in
 * open before it replaces the current book; entries then searches it by key, and pick_book_move
 * draws from the result. Lookups rely on the entries being sorted by key, and they all move the
 * position of one shared stream.
 */
#include "tools/opening_book.hpp"

#include <filesystem>
#include <system_error>

#include "notation/polyglot.hpp"

namespace {

std::uint64_t big_endian(const unsigned char* bytes, int count) {
    std::uint64_t value = 0;
    // The bytes 01 02 give 258 whatever the byte order of the machine.
    for (int i = 0; i < count; ++i) value = value << 8 | bytes[i];
    return value;
}

}  // namespace

std::string OpeningBook::open(const std::string& path) {
    // A folder opens as a file on some systems, with a size of its own.
    std::error_code unknown;
    if (std::filesystem::is_directory(path, unknown)) return "the book " + path + " is a folder";
    std::ifstream opened(path, std::ios::binary);
    if (!opened) return "cannot open the book " + path;
    opened.seekg(0, std::ios::end);
    const std::streamoff size = opened.tellg();
    opened.seekg(0);
    if (size < 0 || !opened) return "cannot read the book " + path;
    // 40 bytes leave a remainder of 8 and are refused; an empty file passes as a book of no
    // entries.
    if (std::uint64_t(size) % ENTRY_BYTES != 0)
        return "the book " + path + " is no PolyGlot book: its size is not a multiple of 16 bytes";
    // A file that opens and cannot be read is refused now, not at a move.
    unsigned char first[ENTRY_BYTES];
    if (size > 0 && !opened.read(reinterpret_cast<char*>(first), ENTRY_BYTES)) return "cannot read the book " + path;
    file = std::move(opened);
    file_path = path;
    count = std::uint64_t(size) / ENTRY_BYTES;
    return "";
}

void OpeningBook::close() {
    file.close();
    file_path.clear();
    count = 0;
}

bool OpeningBook::read_at(std::uint64_t index, unsigned char (&bytes)[ENTRY_BYTES]) {
    // A failed read leaves error flags that would make later reads fail too.
    file.clear();
    file.seekg(std::streamoff(index * ENTRY_BYTES));
    return bool(file.read(reinterpret_cast<char*>(bytes), ENTRY_BYTES));
}

std::optional<std::vector<BookEntry>> OpeningBook::entries(std::uint64_t key) {
    std::vector<BookEntry> found;
    // Nothing means no readable book; an empty list means that the key is not in it.
    if (!is_open()) return std::nullopt;
    unsigned char bytes[ENTRY_BYTES];
    // The first entry whose key is not below key.
    std::uint64_t low = 0, high = count;
    // With keys 10, 20, 20, 30 and key 20, middle is 2, 1, then 0, and low ends at 1, the first of
    // the equal keys.
    while (low < high) {
        const std::uint64_t middle = low + (high - low) / 2;
        if (!read_at(middle, bytes)) return std::nullopt;
        if (big_endian(bytes, 8) < key)
            low = middle + 1;
        else
            high = middle;
    }
    for (std::uint64_t index = low; index < count; ++index) {
        if (!read_at(index, bytes)) return std::nullopt;
        if (big_endian(bytes, 8) != key) break;
        found.push_back({std::uint16_t(big_endian(bytes + 8, 2)), std::uint16_t(big_endian(bytes + 10, 2))});
    }
    return found;
}

std::optional<Move> pick_book_move(const Board& b, const std::vector<BookEntry>& entries, std::uint64_t random) {
    struct Choice {
        Move move;
        std::uint64_t weight;
    };
    std::vector<Choice> choices;
    std::uint64_t total = 0;
    for (const BookEntry& entry : entries) {
        if (entry.weight == 0) continue;
        const std::optional<Move> m = polyglot_move(b, entry.move);
        if (!m) continue;
        choices.push_back({*m, entry.weight});
        total += entry.weight;
    }
    // Has to come before the remainder below, which would divide by zero.
    if (total == 0) return std::nullopt;
    // With weights 3 and 1, random 7 gives point 3: not below 3, so it drops to 0 and the second
    // move is chosen. Points 0 to 2 choose the first.
    std::uint64_t point = random % total;
    for (const Choice& choice : choices) {
        if (point < choice.weight) return choice.move;
        point -= choice.weight;
    }
    return std::nullopt;
}
