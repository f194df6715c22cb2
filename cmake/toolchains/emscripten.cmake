# Cross-builds for the browser with Debian's emscripten against the static libraries that
# scripts/cross_deps.sh builds. Emscripten's own toolchain file does the work; this one adds the
# prefix and the settings Debian's emscripten needs offline.
#
#   prefix=$(scripts/cross_deps.sh emscripten | tail -1)
#   cmake -S . -B build-web -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/emscripten.cmake \
#         -DKVONDACI_DEPS_PREFIX="$prefix"
#
# (emcmake cmake ... works too when given this file: emcmake keeps a toolchain file it is given.)
# Never use Emscripten's ports (-sUSE_SDL=2 and the like): their cache is frozen and they would
# be fetched from the network. Everything comes from the prefix.

# Configure-time checks run their test programs under node; the default emulator flags make
# Debian's node exit with status 9, failing every such check.
set(CMAKE_CROSSCOMPILING_EMULATOR "/usr/bin/node;--no-experimental-fetch"
    CACHE STRING "Runs the test programs of configure-time checks" FORCE)

set(kvondaci_emscripten_root /usr/share/emscripten)
if(DEFINED ENV{EMSCRIPTEN_ROOT})
  set(kvondaci_emscripten_root "$ENV{EMSCRIPTEN_ROOT}")
endif()
include("${kvondaci_emscripten_root}/cmake/Modules/Platform/Emscripten.cmake")

include(${CMAKE_CURRENT_LIST_DIR}/cross_deps_prefix.cmake)
list(PREPEND CMAKE_FIND_ROOT_PATH "${KVONDACI_DEPS_PREFIX}")
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)

# emcc's JavaScript optimiser at link time needs Debian's acorn module.
set(ENV{NODE_PATH} /usr/share/nodejs)
set(CMAKE_C_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs)
set(CMAKE_CXX_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs)
