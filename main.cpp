/*
 * Runs one session; the sink is declared first and so outlives it.
 */
#include "session/output_sink.hpp"
#include "session/session.hpp"

int main() {
    start_up();
    StandardSink sink;
    Session session(sink);
    session.start_reading_input();
    session.run();
    return 0;
}
