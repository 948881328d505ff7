// The PGN reader on whole files: the input is the file. Games are read until
// the end or a broken file, and each must consume input, so the reader
// cannot loop. Every game read (whole, or up to a parse error) replays from
// its start position: each
// move a legal move of its position, every board sound, the last one the
// reader's own. The two generators then read the same file.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "board/apply.hpp"
#include "fuzz/fuzz_checks.hpp"
#include "movegen/genmoves.hpp"
#include "tools/material_stats.hpp"
#include "tools/pgn_reader.hpp"
#include "tools/psq_generator.hpp"

namespace {

// The input as a file with a path, without touching the disk.
std::string file_holding(const std::uint8_t* data, std::size_t size) {
    static const int fd = memfd_create("fuzz_pgn", 0);
    FUZZ_CHECK(fd >= 0);
    FUZZ_CHECK(ftruncate(fd, 0) == 0);
    FUZZ_CHECK(pwrite(fd, data, size, 0) == ssize_t(size));
    return "/proc/self/fd/" + std::to_string(fd);
}

bool is_legal_move(const Board& b, Move m) {
    MoveList list;
    generate_moves(b, list);
    for (Move candidate : list) {
        if (candidate != m || candidate.kind != m.kind || candidate.capture != m.capture) continue;
        Board after = b;
        return apply(after, candidate);
    }
    return false;
}

void check_replay(const PgnReader& reader, const PgnGame& game) {
    Board b = reader.start_board;
    check_board(b);
    for (Move m : game.moves) {
        FUZZ_CHECK(is_legal_move(b, m));
        Board after = b;
        FUZZ_CHECK(apply(after, m));
        check_board(after);
        check_move_effect(b, after, m);
        b = after;
    }
    FUZZ_CHECK(same_position(b, reader.board));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_init_tables();
    const std::string path = file_holding(data, size);

    PgnReader reader;
    FUZZ_CHECK(reader.open(path));
    PgnGame game;
    for (std::size_t games = 0;; ++games) {
        FUZZ_CHECK(games <= size + 1);
        reader.read_game(game);
        if (reader.status == READ_END || reader.status == READ_BROKEN) break;
        // A game broken off keeps the moves read before the error, and the
        // generators replay those too; a game whose FEN tag failed has none.
        if (reader.status == READ_OK || !game.moves.empty()) check_replay(reader, game);
    }

    std::ostringstream sink;
    generate_psq(path, sink);
    generate_material_stats(path, sink);
    return 0;
}
