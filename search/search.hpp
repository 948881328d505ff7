#pragma once

// The search component: a Searcher runs the search of a position within
// limits, on its own thread and its helpers', and reports through a
// listener. Scores, limits and reports have headers of their own.
#include "search/driver.hpp"
#include "search/score.hpp"
#include "search/search_limits.hpp"
#include "search/search_report.hpp"
