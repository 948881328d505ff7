#!/usr/bin/env bash
# Installs what building and playing need, builds the release engine (showing
# the build as it goes) and starts it in the console.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake --preset release
cmake --build --preset release --target tarvold
exec build/tarvold "$@"
