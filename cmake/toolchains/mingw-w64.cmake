# Cross-builds for 64-bit Windows with Debian's MinGW-w64 (posix thread model: the win32 model
# has no std::mutex) against the static libraries that scripts/cross_deps.sh builds.
#
#   prefix=$(scripts/cross_deps.sh mingw | tail -1)
#   cmake -S . -B build-mingw -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64.cmake \
#         -DKVONDACI_DEPS_PREFIX="$prefix"
#
# The prefix holds only static libraries, and its .pc files carry every library a static link
# needs in Libs, so pkg_check_modules (without STATIC) is enough. Link the program with -static
# so it imports only Windows system DLLs.
#
# sdl2.pc adds -Dmain=SDL_main -lmingw32 -lSDL2main -mwindows: right for the game (a GUI program
# whose main SDL wraps). A console tool instead defines SDL_MAIN_HANDLED before including SDL.h
# and links ${prefix}/lib/libSDL2.a without those flags (libSDL2main.a is installed for the game).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(kvondaci_mingw_triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${kvondaci_mingw_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${kvondaci_mingw_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${kvondaci_mingw_triple}-windres)
set(CMAKE_AR ${kvondaci_mingw_triple}-gcc-ar-posix CACHE FILEPATH "Archiver")
set(CMAKE_RANLIB ${kvondaci_mingw_triple}-gcc-ranlib-posix CACHE FILEPATH "Ranlib")

include(${CMAKE_CURRENT_LIST_DIR}/cross_deps_prefix.cmake)
list(PREPEND CMAKE_FIND_ROOT_PATH "${KVONDACI_DEPS_PREFIX}" /usr/${kvondaci_mingw_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Import libraries (.dll.a) would pull DLLs into the program: only plain archives are found.
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
set(CMAKE_FIND_LIBRARY_PREFIXES lib "")
