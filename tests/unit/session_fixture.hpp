#pragma once

#include <gtest/gtest.h>

#include <string>

#include "session/commands.hpp"
#include "session/output_sink.hpp"
#include "session/session.hpp"
#include "session/uci.hpp"

// The face a command line arrives by: a UCI interface, or the console (and
// xboard, whose commands share its dispatcher).
enum Face { UCI, COMMAND };

// A session writing into a text sink, fed one line at a time.
class SessionTest : public ::testing::Test {
  protected:
    // The line's standard output.
    std::string run(Face face, const std::string& line) {
        if (face == UCI)
            dispatch_uci_command(session, line);
        else
            dispatch_command(session, line);
        return sink.take_out();
    }

    TextSink sink;
    Session session{sink};
};
