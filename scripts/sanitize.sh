#!/usr/bin/env bash
# Builds the engine and its tests with AddressSanitizer and
# UndefinedBehaviorSanitizer (clang, assertions on) and runs the unit,
# transcript and quick perft tests against it. Any sanitizer report fails
# the test that triggered it.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset sanitize >/dev/null
cmake --build --preset sanitize
ctest --preset sanitize
