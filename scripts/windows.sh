#!/usr/bin/env bash
# The Windows build: kvondaci.exe (one file that imports only Windows' own DLLs),
# kvondaci-replay.exe and the test suite, cross-built with MinGW-w64 and tested under Wine, and
# build-windows/kvondaci-windows.zip with the game, a read-me and the licences.
#
#   scripts/windows.sh [--no-test|--zip-only]
#
# Installs what it needs (apt), builds the libraries once into a cache outside the checkout
# (scripts/cross_deps.sh), then the game into build-windows/, runs the Windows tests and packs
# the zip. KVONDACI_WINDOWS_BUILD names another build folder. --zip-only builds the game's
# program alone and packs it, without the tests.
set -euo pipefail

run_tests=1 targets=() built="kvondaci.exe, kvondaci-replay.exe, kvondaci_tests.exe"
case "${1:-}" in
  "") ;;
  --no-test) run_tests=0 ;;
  --zip-only) run_tests=0 targets=(--target kvondaci) built=kvondaci.exe ;;
  *)
    echo "usage: $0 [--no-test|--zip-only]" >&2
    exit 2
    ;;
esac

repo=$(cd "$(dirname "$0")/.." && pwd)
build=${KVONDACI_WINDOWS_BUILD:-$repo/build-windows}
jobs=${KVONDACI_JOBS:-$(nproc)}
say() { echo "windows: $*" >&2; }
started=$SECONDS

# libfreetype-dev: the build machine rasterises the text's glyphs (assets/glyphs.cpp).
packages=(g++ cmake ninja-build pkg-config python3 g++-mingw-w64-x86-64-posix libfreetype-dev
  binutils-mingw-w64-x86-64 googletest wine wine64 xvfb xdotool x11-utils imagemagick)
source "$repo/scripts/apt.sh"
apt_install "${packages[@]}"

prefix=$("$repo/scripts/cross_deps.sh" mingw | tail -n1)
say "libraries in $prefix ($((SECONDS - started)) s)"

# Libraries found in another prefix stay in the CMake cache: a new prefix configures afresh.
if [[ -f $build/CMakeCache.txt && $(cat "$build/deps-prefix.txt" 2>/dev/null) != "$prefix" ]]; then
  say "new libraries: configuring $build afresh"
  rm -f "$build/CMakeCache.txt"
fi
mkdir -p "$build"
echo "$prefix" >"$build/deps-prefix.txt"
cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/toolchains/mingw-w64.cmake" -DKVONDACI_DEPS_PREFIX="$prefix" \
  -DCMAKE_RUNTIME_OUTPUT_DIRECTORY="$build" -DKVONDACI_BUILD_TESTS=ON -DKVONDACI_BUILD_BENCH=OFF \
  >"$build.configure.log" 2>&1 || {
  cat "$build.configure.log" >&2
  exit 1
}
mv "$build.configure.log" "$build/configure.log"
cmake --build "$build" -j "$jobs" "${targets[@]}"
say "built $built in $build ($((SECONDS - started)) s)"

# The zip: the program, the read-me and the licences of everything linked in.
python3 "$repo/packaging/make-windows-zip.py" "$build"
say "packed $build/kvondaci-windows.zip ($(stat -c %s "$build/kvondaci-windows.zip") bytes)"

if ((run_tests)); then
  ctest --test-dir "$build" -j "$jobs" --output-on-failure
  say "tests passed ($((SECONDS - started)) s)"
fi
say "done in $((SECONDS - started)) s"
