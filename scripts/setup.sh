#!/usr/bin/env bash
# Installs the Debian packages Tarvold needs to build and test, only those that
# are missing. Runs apt-get directly as root, through sudo otherwise; prints
# nothing when everything is already installed. Safe to run again and again.
set -euo pipefail

# One package a line; add what a new tool or test needs.
PACKAGES=(
    g++
    cmake
    make
    g++-multilib
    libboost-dev
    libgtest-dev
    python3
    xboard
    xvfb
    fairymax
    polyglot
    stockfish
    clang
    libclang-rt-dev
)

bash "$(dirname "$0")/install_packages.sh" "${PACKAGES[@]}"
