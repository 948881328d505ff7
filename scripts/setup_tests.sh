#!/usr/bin/env bash
# Installs, on top of scripts/setup.sh's packages, what the tests need: the
# 32-bit compiler for tarvold32, GoogleTest and Python for the test runners,
# xboard, Xvfb, Fairy-Max, xdotool, polyglot and Stockfish for the end-to-end
# tests and the match benches, clang with its sanitizer and fuzzer runtimes,
# and clang-format 14, whose layout the test command checks. Only what is
# missing; quiet when nothing is.
set -euo pipefail

# One package a line; add what a new tool or test needs.
PACKAGES=(
    g++-multilib
    libgtest-dev
    python3
    xboard
    xvfb
    fairymax
    xdotool
    polyglot
    stockfish
    clang
    libclang-rt-dev
    clang-format-14
)

bash "$(dirname "$0")/install_packages.sh" "${PACKAGES[@]}"
