#pragma once

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "board/board.hpp"
#include "util/text_error.hpp"

enum ReadStatus { READ_OK = 0, READ_END = 1, READ_ERROR = 2, READ_BROKEN = 3 };

// Game results as the generators use them; a game without a result keeps
// RESULT_UNSET, which matches none of the three.
inline constexpr int RESULT_WHITE_WON = 0;
inline constexpr int RESULT_BLACK_WON = 1;
inline constexpr int RESULT_DRAW = -1;
inline constexpr int RESULT_UNSET = -2;

struct PgnGame {
    int result = RESULT_UNSET;
    std::vector<Move> moves;
    std::map<std::string, std::string> tags;

    // The value of a tag, empty when the game has none.
    std::string tag(const std::string& name) const;
};

// Where a reader sends the error that ended its reading of a game.
using PgnErrorReport = std::function<void(const TextError& error)>;

// Reads games from a PGN file one at a time: the tag pairs, the main line
// (checked by playing it) and the result. Variations and brace comments are
// skipped. The file is read through a fixed buffer, so memory stays the same
// however long the file is.
class PgnReader {
  public:
    PgnReader() = default;
    PgnReader(const PgnReader&) = delete;
    PgnReader& operator=(const PgnReader&) = delete;
    ~PgnReader() { close(); }

    // False (status READ_BROKEN) when the file cannot be opened.
    bool open(const std::string& path);
    void close();

    // Fills game with the next game of the file and sets the status. A parse
    // error goes to on_error and leaves status READ_ERROR; the game keeps
    // what was read before it, and the next read begins with the next game.
    void read_game(PgnGame& game);

    // Told of each parse error; none: they are dropped.
    PgnErrorReport on_error;

    // The position of the game read last: after its last move.
    Board board;
    int status = READ_OK;
    // The position the game read last started from (its FEN tag or the
    // starting position); the generators replay the moves from here.
    Board start_board;

  private:
    static constexpr int END = EOF;
    static constexpr std::size_t BUFFER_SIZE = 1 << 16;

    int get();
    void unget(int c);
    void skip_blanks();
    void skip_to_next_game();
    void read_tags(PgnGame& game);
    void read_move_text(PgnGame& game);
    void read_word(std::string& text);

    std::FILE* file = nullptr;
    std::vector<char> buffer;
    std::size_t buffer_at = 0, buffer_end = 0;
    int pushed_back = END;
    std::string token;
};
