#!/usr/bin/env bash
# Installs what is missing, builds the release engine and starts it in the console.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target tarvold >/dev/null
exec build/tarvold "$@"
