#include "eval/pawn_table.hpp"

PawnTable::PawnTable() : entries{make_table<PawnEntry>(SIZE), make_table<PawnEntry>(SIZE)} {}

bool PawnTable::probe(Color c, std::uint64_t key, int& score) {
    const PawnEntry& slot = slot_of(c, key);
    if (slot.stored && slot.key == key) {
        ++hits;
        score = slot.score;
        return true;
    }
    ++misses;
    return false;
}

void PawnTable::store(Color c, std::uint64_t key, int score) {
    PawnEntry& slot = slot_of(c, key);
    ++stores;
    if (slot.key != 0 && slot.key != key) ++overwrites;
    slot = PawnEntry{key, std::int16_t(score), true};
}
