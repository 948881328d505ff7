#include "session/session.hpp"

int main() {
    start_up();
    run_session();
    return 0;
}
