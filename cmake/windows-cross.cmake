# Shared part of the mingw-w64 toolchains: set TARVOLD_MINGW_TRIPLET first.
#
# The cross compiler searches only its own target folder: the Linux system
# headers and libraries stay out of the Windows build.

set(CMAKE_SYSTEM_NAME Windows)

# The posix thread model's compilers: the win32 model's runtime has no
# std::thread, which the search thread needs. The programs link winpthreads
# statically, so they still need no DLL beyond the system's.
find_program(_tarvold_posix_gxx ${TARVOLD_MINGW_TRIPLET}-g++-posix)
if(_tarvold_posix_gxx)
  set(CMAKE_C_COMPILER ${TARVOLD_MINGW_TRIPLET}-gcc-posix)
  set(CMAKE_CXX_COMPILER ${TARVOLD_MINGW_TRIPLET}-g++-posix)
else()
  set(CMAKE_C_COMPILER ${TARVOLD_MINGW_TRIPLET}-gcc)
  set(CMAKE_CXX_COMPILER ${TARVOLD_MINGW_TRIPLET}-g++)
endif()
set(CMAKE_RC_COMPILER ${TARVOLD_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${TARVOLD_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
