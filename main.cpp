#include "session/session.hpp"

int main(int argc, char** argv) {
    start_up(argc > 0 ? argv[0] : nullptr);
    run_session();
    return 0;
}
