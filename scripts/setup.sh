#!/usr/bin/env bash
# Installs the Debian packages Tarvold needs to be built and played, only those
# that are missing. Runs apt-get directly as root, through sudo otherwise;
# prints nothing when everything is already installed. Safe to run again and
# again. What the tests need besides is scripts/setup_tests.sh's.
set -euo pipefail

# One package a line; add what building the engine comes to need.
PACKAGES=(
    g++
    cmake
    make
)

bash "$(dirname "$0")/install_packages.sh" "${PACKAGES[@]}"
