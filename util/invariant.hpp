#pragma once

#include <string>

// The assertion path for an invariant whose failure is only understood with
// the state that broke it: the state's lines on standard error, then the
// failed expression with its file and line, then the program stops, as
// assert stops it. The state is built only when the expression fails.
// Compiled out under NDEBUG, as assert is.
[[noreturn]] void invariant_failed(const char* expression, const char* file, int line, const std::string& state);

#ifdef NDEBUG
#define ASSERT_WITH_STATE(expression, state) static_cast<void>(0)
#else
#define ASSERT_WITH_STATE(expression, state) \
    ((expression) ? static_cast<void>(0) : invariant_failed(#expression, __FILE__, __LINE__, (state)))
#endif
