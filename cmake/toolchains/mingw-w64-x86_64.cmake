# tarvold.exe: 64-bit Windows console program, cross-built with mingw-w64.
#   cmake -S . -B build-windows/x86_64 --toolchain cmake/toolchains/mingw-w64-x86_64.cmake
set(TARVOLD_MINGW_TRIPLET x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/../windows-cross.cmake)
