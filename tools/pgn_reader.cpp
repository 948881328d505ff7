/*
 * Parses chess games character by character and checks the main line by playing it on a board. For
 * each game read_game collects the tag pairs before the move text, because a FEN tag sets the
 * position the moves start from. All the reading steps draw on get(), which serves a pushed-back
 * character before the shared buffer. The status left by one read steers the next: after
 * READ_ERROR the reader first moves on to the next '['.
 */
#include "tools/pgn_reader.hpp"

#include <cctype>
#include <string_view>

#include "board/apply.hpp"
#include "notation/fen.hpp"
#include "notation/notation.hpp"
#include "util/text_error.hpp"

namespace {

// No move, move number or result is anywhere near this long; the rest of a
// longer word is read and dropped, so a broken file cannot make it grow.
constexpr std::size_t MAX_WORD_LENGTH = 256;
// Tag values can hold long annotations; beyond this they are cut.
constexpr std::size_t MAX_TAG_LENGTH = 1 << 16;

// White space as the C locale has it, without a library call per character.
bool is_blank(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool is_glyph(std::string_view word) {
    constexpr std::string_view glyphs[] = {"=", "!", "?", "+=", "=+", "+/-", "-/+", "+-", "-+"};
    for (std::string_view glyph : glyphs)
        if (word == glyph) return true;
    return false;
}

void append_bounded(std::string& text, char c, std::size_t limit) {
    if (text.size() < limit) text += c;
}

std::string trimmed(const std::string& text) {
    constexpr const char* blanks = " \n\t\r";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return "";
    const std::size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

int result_of(const std::string& text) {
    if (text == "1-0") return RESULT_WHITE_WON;
    if (text == "0-1") return RESULT_BLACK_WON;
    if (text == "1/2-1/2") return RESULT_DRAW;
    throw TextError("Bad result string: " + text);
}

}  // namespace

std::string PgnGame::tag(const std::string& name) const {
    const auto found = tags.find(name);
    return found == tags.end() ? std::string() : found->second;
}

bool PgnReader::open(const std::string& path) {
    // Closing first lets one reader be opened again; the buffer positions and the pushed-back
    // character are then reset so that nothing of the earlier file shows up in the new one.
    close();
    file = std::fopen(path.c_str(), "r");
    buffer_at = buffer_end = 0;
    pushed_back = END;
    if (!file) {
        status = READ_BROKEN;
        return false;
    }
    buffer.resize(BUFFER_SIZE);
    status = READ_OK;
    return true;
}

void PgnReader::close() {
    if (file) std::fclose(file);
    file = nullptr;
}

// One character; EOF at the end of the file, and always without a file.
int PgnReader::get() {
    if (pushed_back != END) {
        const int c = pushed_back;
        pushed_back = END;
        return c;
    }
    if (buffer_at == buffer_end) {
        if (!file) return END;
        buffer_end = std::fread(buffer.data(), 1, buffer.size(), file);
        buffer_at = 0;
        if (buffer_end == 0) return END;
    }
    // The cast keeps a byte such as 0xFF at 255, distinct from the negative END and within the
    // range isdigit accepts.
    return static_cast<unsigned char>(buffer[buffer_at++]);
}

// There is room for one character only, so a second unget without a get between them would lose
// the first. Putting back END leaves the slot empty, and the next get tries the file again.
void PgnReader::unget(int c) { pushed_back = c; }

// White space and brace comments.
void PgnReader::skip_blanks() {
    for (;;) {
        int c = get();
        if (is_blank(c)) continue;
        if (c == '{') {
            do c = get();
            while (c != '}' && c != END);
            continue;
        }
        unget(c);
        return;
    }
}

void PgnReader::skip_to_next_game() {
    int c = get();
    while (c != '[' && c != END) c = get();
    if (c == END) {
        status = READ_END;
        return;
    }
    unget(c);
    status = READ_OK;
}

// Characters up to white space or the end of the file.
void PgnReader::read_word(std::string& text) {
    for (int c = get(); c != END; c = get()) {
        if (is_blank(c)) {
            unget(c);
            return;
        }
        append_bounded(text, char(c), MAX_WORD_LENGTH);
    }
}

void PgnReader::read_tags(PgnGame& game) {
    for (;;) {
        skip_blanks();
        int c = get();
        if (c != '[') {
            unget(c);
            return;
        }
        std::string name, value;
        for (c = get(); c != END && !is_blank(c); c = get()) append_bounded(name, char(c), MAX_TAG_LENGTH);
        unget(c);
        bool quoted = false;
        // A ']' inside quotes belongs to the value: [Event "A [B] C"] gives A [B] C, once the
        // blank before the opening quote is trimmed.
        for (c = get(); c != END && (quoted || c != ']'); c = get()) {
            if (c == '"')
                quoted = !quoted;
            else
                append_bounded(value, char(c), MAX_TAG_LENGTH);
        }
        if (c == END) {
            status = READ_BROKEN;
            return;
        }
        // A tag that occurs twice keeps its last value.
        game.tags[trimmed(name)] = trimmed(value);
    }
}

void PgnReader::read_move_text(PgnGame& game) {
    const auto fen = game.tags.find("FEN");
    board = fen == game.tags.end() ? start_position() : board_from_fen_text(fen->second, false);
    // Saved before the first move, since board advances with each one.
    start_board = board;
    for (;;) {
        skip_blanks();
        const int c = get();
        if (c == END) return;
        if (c == '(') {
            // Variations nest: (a (b) c) takes depth through 1, 2, 1, 0. END leaves only this
            // inner loop; the outer one then meets END itself and returns.
            for (int depth = 1; depth > 0;) {
                const int inner = get();
                if (inner == END) break;
                if (inner == '(') ++depth;
                if (inner == ')') --depth;
            }
            continue;
        }
        if (c == '*') {
            game.result = result_of("*");
            return;
        }
        if (std::isdigit(c)) {
            const int d = get();
            // The second character tells a result from a move number. In "1-0" it is '-', so the
            // token starts as "1-" and read_word adds the "0"; in "12." it is '2', which goes back
            // and is skipped along with the dot.
            if (d == '-' || d == '/') {
                token.assign(1, char(c));
                token += char(d);
                read_word(token);
                game.result = result_of(token);
                return;
            }
            // A move number: digits and the dots after them.
            unget(d);
            int skipped = get();
            while (skipped != END && (std::isdigit(skipped) || skipped == '.')) skipped = get();
            unget(skipped);
            continue;
        }
        unget(c);
        token.clear();
        read_word(token);
        if (is_glyph(token)) continue;
        // A move is read against the position its predecessors led to, so each must be applied
        // before the next word is parsed. Only a move that was applied enters the list.
        const Move m = from_san(board, token);
        if (!apply(board, m)) throw TextError("Got bad move: " + token);
        game.moves.push_back(m);
    }
}

void PgnReader::read_game(PgnGame& game) {
    game.moves.clear();
    game.tags.clear();
    game.result = RESULT_UNSET;
    if (status == READ_ERROR) {
        skip_to_next_game();
        if (status == READ_END) return;
    }
    skip_blanks();
    int c = get();
    if (c == END) {
        status = READ_END;
        return;
    }
    unget(c);
    read_tags(game);
    skip_blanks();
    c = get();
    // Tags with nothing after them count as a broken file; the next read meets the end again and
    // sets READ_END.
    if (c == END) {
        status = READ_BROKEN;
        return;
    }
    unget(c);
    try {
        read_move_text(game);
    } catch (const TextError& error) {
        if (on_error) on_error(error);
        status = READ_ERROR;
    }
}
