#!/usr/bin/env bash
# Installs what the Windows programs need to be cross-built and tested here:
# the mingw-w64 cross compilers and wine, with its 32-bit half (the i386
# architecture is added for it). Only what is missing is installed; prints
# nothing when everything is there. Safe to run again and again.
set -euo pipefail

PACKAGES=(
    cmake
    make
    python3
    g++-mingw-w64-x86-64
    g++-mingw-w64-i686
    wine
    wine64
    wine32:i386
)

bash "$(dirname "$0")/install_packages.sh" "${PACKAGES[@]}"
