# Shared part of the mingw-w64 toolchains: set TARVOLD_MINGW_TRIPLET first.
#
# The cross compiler searches only its own target folder. Boost's headers are
# target-neutral, so the build gets a folder holding nothing but a link to
# them: the Linux system headers beside them stay out of the Windows build.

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

set(TARVOLD_BOOST_HEADERS /usr/include/boost CACHE PATH "The folder of Boost's headers (the one named boost)")
if(NOT EXISTS ${TARVOLD_BOOST_HEADERS}/version.hpp)
  message(FATAL_ERROR "No Boost headers in ${TARVOLD_BOOST_HEADERS} (install libboost-dev or set TARVOLD_BOOST_HEADERS)")
endif()
set(_tarvold_boost_only ${CMAKE_BINARY_DIR}/boost-headers)
set(_tarvold_boost_link "")
if(IS_SYMLINK ${_tarvold_boost_only}/boost)
  file(READ_SYMLINK ${_tarvold_boost_only}/boost _tarvold_boost_link)
endif()
if(NOT _tarvold_boost_link STREQUAL TARVOLD_BOOST_HEADERS)
  file(REMOVE ${_tarvold_boost_only}/boost)
  file(MAKE_DIRECTORY ${_tarvold_boost_only})
  file(CREATE_LINK ${TARVOLD_BOOST_HEADERS} ${_tarvold_boost_only}/boost SYMBOLIC)
endif()
set(Boost_NO_BOOST_CMAKE ON)
set(Boost_INCLUDE_DIR ${_tarvold_boost_only} CACHE PATH "Boost's headers alone" FORCE)
