#!/usr/bin/env bash
# Installs what is missing, builds the release engine with its tests and runs
# every test. Nothing is interactive, so it runs the same with CI=true. No
# test may be skipped: a missing tool or program fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."

export TARVOLD_REQUIRE_ALL=1
bash scripts/setup.sh
bash scripts/setup_tests.sh
# The layout of the C++ files, as clang-format 14 writes it.
bash scripts/check_format.sh
cmake --preset release
cmake --build --preset release
ctest --preset release
# The Windows programs, cross-built and tested under wine.
bash scripts/test_windows.sh

# The same tests under AddressSanitizer and UndefinedBehaviorSanitizer and
# under ThreadSanitizer, then a short run of every fuzz target (about twenty
# seconds each).
bash scripts/sanitize.sh
bash scripts/tsan.sh
bash scripts/fuzz.sh
