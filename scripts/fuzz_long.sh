#!/usr/bin/env bash
# Longer fuzzing: every target for an hour (or -t SECONDS) on all processors
# but one, keeping the corpus the runs grow in fuzz-work/<target>/ so that
# the next run starts where this one stopped. Findings as for scripts/fuzz.sh.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(($(nproc) > 1 ? $(nproc) - 1 : 1))
exec bash scripts/fuzz.sh -t 3600 -j "$jobs" -c fuzz-work "$@"
