#pragma once

#include <cstdio>
#include <string>

#include "board/board.hpp"

// One line of the pawn dump: 128 tokens "1 " or "0 ", the White pawns on
// a1..h8 and then the Black pawns on a1..h8, without the line end.
std::string pawn_line(const Board& b);

// The DUMPPAWNS file: one pawn line per position, flushed as it is written.
// Written without checks: a file that cannot be opened loses its lines and
// nothing else happens.
class PawnDumpFile {
  public:
    explicit PawnDumpFile(const std::string& path);
    PawnDumpFile(const PawnDumpFile&) = delete;
    PawnDumpFile& operator=(const PawnDumpFile&) = delete;
    ~PawnDumpFile();

    void write(const Board& b);

  private:
    std::FILE* file;
};
