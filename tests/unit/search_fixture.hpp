#pragma once

#include <memory>
#include <sstream>
#include <string>

#include "notation/fen.hpp"
#include "search/search.hpp"

// One searcher for the search tests (its table is large), reset before each
// use, with its thinking output kept in a string.
struct SearchFixture {
    static Searcher& searcher() {
        static std::unique_ptr<Searcher> instance = std::make_unique<Searcher>();
        return *instance;
    }

    static std::ostringstream& output() {
        static std::ostringstream text;
        return text;
    }

    // A reset searcher with a long fixed time, printing into output().
    static Searcher& fresh(int output_mode = CONSOLE_OUTPUT) {
        Searcher& s = searcher();
        s.reset();
        s.set_fixed_time(1 << 20);
        s.output_mode = output_mode;
        output().str("");
        s.thinking_output = &output();
        return s;
    }
};

inline Board fen(const std::string& text) { return board_from_fen_text(text, false); }
