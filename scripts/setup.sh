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
    clang
    libclang-rt-dev
)

missing=()
for package in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
    as_root=()
elif command -v sudo >/dev/null 2>&1; then
    as_root=(sudo)
    # Without a terminal (CI) sudo must not wait for a password.
    if [ "${CI:-}" = "true" ] || [ ! -t 0 ]; then
        as_root=(sudo -n)
    fi
else
    echo "setup: missing packages: ${missing[*]} (run as root or install sudo)" >&2
    exit 1
fi

echo "setup: installing ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq >/dev/null
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
