#!/usr/bin/env bash
# Installs what is missing, cross-builds tarvold.exe (64-bit) and
# tarvold32.exe (32-bit) with mingw-w64 and runs their tests under wine, in a
# wine prefix of its own in build-windows/. Nothing is interactive.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup_windows.sh
prefix="$PWD/build-windows/wineprefix"
# At most the presets' eight jobs: the machine may be shared.
jobs=$(($(nproc) < 8 ? $(nproc) : 8))
for target in x86_64 i686; do
    # A build folder configured with the win32 thread model's compiler keeps
    # it in its cache; start that folder afresh with the posix one.
    cache="build-windows/$target/CMakeCache.txt"
    if [ -f "$cache" ] && ! grep -q '^CMAKE_CXX_COMPILER:.*-posix$' "$cache" &&
        command -v "$target-w64-mingw32-g++-posix" >/dev/null; then
        rm -rf "build-windows/$target/CMakeCache.txt" "build-windows/$target/CMakeFiles"
    fi
    cmake -S . -B "build-windows/$target" --toolchain "cmake/toolchains/mingw-w64-$target.cmake" \
        -DCMAKE_BUILD_TYPE=Release -DTARVOLD_WINE_PREFIX="$prefix" >/dev/null
    cmake --build "build-windows/$target" -j "$jobs"
done
# One program after the other: both share the prefix, whose server each run
# starts and stops. Now and then, with many programs starting at once, wine
# fails to start one ("ShellExecuteEx failed: Internal error"): a test that
# fails is run once more, and only a second failure counts.
for target in x86_64 i686; do
    ctest --test-dir "build-windows/$target" --output-on-failure -j "$jobs" --repeat until-pass:2
done
