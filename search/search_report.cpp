/*
 * Merges one thread's search counters into another's field by field, the two tables' through
 * overloads of add, so a new counter stays out of the sum until it gets a line here.
 */
#include "search/search_report.hpp"

#include <iterator>

namespace {

void add(TransTableCounters& sum, const TransTableCounters& c) {
    sum.hits += c.hits;
    sum.misses += c.misses;
    sum.stores += c.stores;
    sum.overwrites += c.overwrites;
}

void add(PawnTableCounters& sum, const PawnTableCounters& c) {
    sum.hits += c.hits;
    sum.misses += c.misses;
    sum.stores += c.stores;
    sum.overwrites += c.overwrites;
}

}  // namespace

SearchStatistics& SearchStatistics::operator+=(const SearchStatistics& other) {
    // One bound serves both arrays, so qpv_hist needs at least as many slots as pv_hist; with 10
    // each, k runs 0 to 9.
    for (std::size_t k = 0; k < std::size(pv_hist); ++k) {
        pv_hist[k] += other.pv_hist[k];
        qpv_hist[k] += other.qpv_hist[k];
    }
    add(table, other.table);
    add(pawns, other.pawns);
    asp_count += other.asp_count;
    null_count += other.null_count;
    ext_count += other.ext_count;
    rzr_count += other.rzr_count;
    fut_count += other.fut_count;
    xft_count += other.xft_count;
    lmr_count += other.lmr_count;
    total_nodes += other.total_nodes;
    return *this;
}
