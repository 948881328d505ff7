/*
 * Turns a board's pawns into a line of text and writes such lines to a file held open for the
 * object's lifetime.
 */
#include "tools/pawn_dump.hpp"

namespace {

void append_pawns(std::string& line, Bitboard pawns) {
    for (int square = 0; square < 64; ++square) line += pawns & square_bit(square) ? "1 " : "0 ";
}

}  // namespace

std::string pawn_line(const Board& b) {
    std::string line;
    // Two colours of 64 squares at two characters each fill exactly 256.
    line.reserve(256);
    append_pawns(line, b.pieces(WHITE, PAWN));
    append_pawns(line, b.pieces(BLACK, PAWN));
    return line;
}

PawnDumpFile::PawnDumpFile(const std::string& path) : file(std::fopen(path.c_str(), "w")) {}

PawnDumpFile::~PawnDumpFile() {
    if (file) std::fclose(file);
}

void PawnDumpFile::write(const Board& b) {
    if (!file) return;
    std::fprintf(file, "%s\n", pawn_line(b).c_str());
    std::fflush(file);
}
