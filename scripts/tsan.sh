#!/usr/bin/env bash
# Builds the engine and its tests with ThreadSanitizer (clang, assertions on)
# and runs the unit tests and the transcripts against it, among them those
# whose commands arrive while the engine searches. Any data race fails the
# test that ran into it.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset tsan >/dev/null
cmake --build --preset tsan
ctest --preset tsan
