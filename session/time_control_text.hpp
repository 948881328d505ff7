#pragma once

#include <string>

#include "search/time_control.hpp"

// The DTC listing of the clock settings, one setting a line.
std::string time_control_text(const TimeControl& tc);
