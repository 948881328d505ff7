#pragma once

// The search component: an Engine runs the search of a position within
// limits on its workers' threads and reports through a listener. Scores,
// limits, settings and reports have headers of their own.
#include "search/engine.hpp"
#include "search/score.hpp"
#include "search/search_limits.hpp"
#include "search/search_report.hpp"
#include "search/search_settings.hpp"
