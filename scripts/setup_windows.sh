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
    libboost-dev
    g++-mingw-w64-x86-64
    g++-mingw-w64-i686
    wine
    wine64
    wine32:i386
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
    echo "setup_windows: missing packages: ${missing[*]} (run as root or install sudo)" >&2
    exit 1
fi

echo "setup_windows: installing ${missing[*]}" >&2
if ! dpkg --print-foreign-architectures | grep -qx i386; then
    "${as_root[@]}" dpkg --add-architecture i386
fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq >/dev/null
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
