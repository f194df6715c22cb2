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

# Debian's emcc, em-config and emar are shell wrappers that run "python3" from PATH; a version
# manager's shim there costs a few tenths of a second per call, and configure makes hundreds.
if(NOT DEFINED ENV{EMSDK_PYTHON} AND EXISTS /usr/bin/python3)
  set(ENV{EMSDK_PYTHON} /usr/bin/python3)
endif()

set(kvondaci_emscripten_root /usr/share/emscripten)
if(DEFINED ENV{EMSCRIPTEN_ROOT})
  set(kvondaci_emscripten_root "$ENV{EMSCRIPTEN_ROOT}")
endif()
# Emscripten's file asks emcc for its versions unless they are known; every try_compile reads the
# toolchain again, so they are asked once and kept in the environment of this CMake process.
if(NOT DEFINED ENV{KVONDACI_EMCC_VERSIONS})
  execute_process(COMMAND emcc -v ERROR_VARIABLE kvondaci_emcc_v
                  OUTPUT_QUIET RESULT_VARIABLE kvondaci_emcc_result)
  if(kvondaci_emcc_result EQUAL 0 AND kvondaci_emcc_v MATCHES "emcc \\(.*\\) ([0-9.]+)")
    set(kvondaci_emcc_version "${CMAKE_MATCH_1}")
    if(kvondaci_emcc_v MATCHES "clang version ([0-9.]+)")
      set(ENV{KVONDACI_EMCC_VERSIONS} "${CMAKE_MATCH_1};${kvondaci_emcc_version}")
    endif()
  endif()
endif()
if(DEFINED ENV{KVONDACI_EMCC_VERSIONS})
  set(kvondaci_emcc_versions "$ENV{KVONDACI_EMCC_VERSIONS}")
  list(GET kvondaci_emcc_versions 0 CMAKE_C_COMPILER_VERSION)
  list(GET kvondaci_emcc_versions 0 CMAKE_CXX_COMPILER_VERSION)
  list(GET kvondaci_emcc_versions 1 EMSCRIPTEN_VERSION)
endif()
include("${kvondaci_emscripten_root}/cmake/Modules/Platform/Emscripten.cmake")

include(${CMAKE_CURRENT_LIST_DIR}/cross_deps_prefix.cmake)
list(PREPEND CMAKE_FIND_ROOT_PATH "${KVONDACI_DEPS_PREFIX}")
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)

# emcc's JavaScript optimiser at link time needs Debian's acorn module. The build tool runs with
# the caller's environment: export NODE_PATH=/usr/share/nodejs EMSDK_PYTHON=/usr/bin/python3 for
# the fastest build; the link gets them in any case.
set(ENV{NODE_PATH} /usr/share/nodejs)
set(CMAKE_C_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs "EMSDK_PYTHON=$ENV{EMSDK_PYTHON}")
set(CMAKE_CXX_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs "EMSDK_PYTHON=$ENV{EMSDK_PYTHON}")
