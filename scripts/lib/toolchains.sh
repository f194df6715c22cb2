# shellcheck shell=bash
# shellcheck disable=SC2034 # the variables are read by the scripts that source this one
# Sourced by scripts/cross_deps.sh and scripts/cross_deps_check.sh: the cross toolchains.
#
#   toolchain_select NAME   sets, for the toolchain NAME (emscripten or mingw):
#                             toolchain_file      its CMake toolchain file in cmake/toolchains/
#                             toolchain_cc        its C compiler
#                             toolchain_ar        its archiver
#                             toolchain_packages  the Debian packages to install for it
#                             toolchain_versioned the packages whose versions name its builds
#                           and returns 1 for any other NAME
#   toolchain_version       prints what names the selected toolchain's build: its compiler's
#                           version, those packages' versions and CMake's
toolchain_names="emscripten|mingw"

toolchain_select() {
  case "$1" in
    emscripten)
      toolchain_file=emscripten.cmake toolchain_cc=emcc toolchain_ar=emar
      toolchain_packages=(emscripten nodejs) toolchain_versioned=(emscripten nodejs)
      ;;
    mingw)
      toolchain_file=mingw-w64.cmake toolchain_cc=x86_64-w64-mingw32-gcc-posix
      toolchain_ar=x86_64-w64-mingw32-gcc-ar-posix toolchain_packages=(g++-mingw-w64-x86-64)
      toolchain_versioned=(g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev)
      ;;
    *) return 1 ;;
  esac
}

toolchain_version() {
  # Debian's emcc needs its node modules, and runs python3 from PATH unless told otherwise.
  NODE_PATH=/usr/share/nodejs EMSDK_PYTHON=/usr/bin/python3 "$toolchain_cc" --version | head -1
  dpkg-query -W -f='${Package} ${Version}\n' "${toolchain_versioned[@]}"
  cmake --version | head -1
}
