# tarvold32.exe: 32-bit Windows console program, cross-built with mingw-w64.
#   cmake -S . -B build-windows/i686 --toolchain cmake/toolchains/mingw-w64-i686.cmake
set(TARVOLD_MINGW_TRIPLET i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/../windows-cross.cmake)
