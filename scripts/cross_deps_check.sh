#!/usr/bin/env bash
# Smoke check of a prefix that scripts/cross_deps.sh built: a small program that starts every
# library is configured through the toolchain file and pkg-config the way the game is, linked,
# and run (under node, or under wine when it is installed). For Windows the program must import
# only system DLLs.
#
#   scripts/cross_deps_check.sh emscripten|mingw PREFIX
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
source "$repo/scripts/lib/toolchains.sh"
if [[ $# -ne 2 ]]; then
  echo "usage: $0 $toolchain_names PREFIX" >&2
  exit 2
fi
toolchain=$1 prefix=$2
toolchain_select "$toolchain" || {
  echo "$0: unknown toolchain '$toolchain'" >&2
  exit 2
}
if [[ ! -d $prefix/lib/pkgconfig ]]; then
  echo "$0: $prefix is no prefix of cross_deps.sh (no lib/pkgconfig)" >&2
  exit 1
fi

# What the Windows program may import: DLLs every Windows installation has.
system_dlls=(
  advapi32 cfgmgr32 comdlg32 dinput8 dwmapi dxgi gdi32 imm32 kernel32 msvcrt ole32 oleaut32
  setupapi shcore shell32 shlwapi user32 uuid version winmm ws2_32
)

work=$(mktemp -d "${TMPDIR:-/tmp}/kvondaci-deps-check.XXXXXX")
trap 'rm -rf "$work"' EXIT

cat >"$work/CMakeLists.txt" <<'EOF'
cmake_minimum_required(VERSION 3.25)
project(cross_deps_check LANGUAGES CXX)
include("${KVONDACI_REPO}/cmake/libraries.cmake")
# The cross-built libraries must come from the prefix, not from a system directory.
foreach(found IN LISTS kvondaci_library_files)
  cmake_path(GET found FILENAME name)
  cmake_path(IS_PREFIX KVONDACI_DEPS_PREFIX "${found}" NORMALIZE inside)
  if(name MATCHES "SDL2|jpeg|^libz\\.a$" AND NOT inside)
    message(FATAL_ERROR "${found} is not from the prefix ${KVONDACI_DEPS_PREFIX}")
  endif()
endforeach()
add_executable(check check.cpp)
target_link_libraries(check PRIVATE ${kvondaci_libraries})
if(EMSCRIPTEN)
  target_link_options(check PRIVATE -sWASM_ASYNC_COMPILATION=0 -sEXIT_RUNTIME=1)
elseif(WIN32)
  target_link_options(check PRIVATE -static)
endif()
EOF

cat >"$work/check.cpp" <<'EOF'
// Starts each library once; exits 0 only if all of them answer.
#include <SDL.h>
#include <SDL_mixer.h>
#include <cstdio>
#include <jpeglib.h>
#include <zlib.h>

int main(int, char*[]) {
  int failures = 0;
  auto check = [&failures](bool ok, const char* what) {
    std::printf("%s %s\n", ok ? "ok  " : "FAIL", what);
    if (!ok) ++failures;
  };
  check(SDL_Init(0) == 0, "SDL_Init(0)");
  const SDL_version* mixer = Mix_Linked_Version();
  check(mixer != nullptr && mixer->major == 2, "Mix_Linked_Version");
  jpeg_error_mgr jerr{};
  check(jpeg_std_error(&jerr) == &jerr, "jpeg_std_error");
  check(zlibVersion()[0] == '1', "zlibVersion");
  SDL_RWops* wav = SDL_RWFromConstMem("RIFF", 4);
  check(wav != nullptr, "SDL_RWFromConstMem");
  if (wav != nullptr) SDL_RWclose(wav);
  SDL_Quit();
  std::printf("%s\n", failures == 0 ? "all libraries answer" : "some libraries failed");
  return failures == 0 ? 0 : 1;
}
EOF

echo "check: configuring and linking against $prefix"
if ! {
  NODE_PATH=/usr/share/nodejs EMSDK_PYTHON=${EMSDK_PYTHON:-/usr/bin/python3} cmake -S "$work" -B "$work/build" -G Ninja \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/toolchains/$toolchain_file" \
    -DKVONDACI_DEPS_PREFIX="$prefix" -DKVONDACI_REPO="$repo" &&
    NODE_PATH=/usr/share/nodejs EMSDK_PYTHON=${EMSDK_PYTHON:-/usr/bin/python3} cmake --build "$work/build"
} >"$work/build.log" 2>&1; then
  cat "$work/build.log" >&2
  echo "check: the program did not build" >&2
  exit 1
fi

case "$toolchain" in
  emscripten)
    node --no-experimental-fetch "$work/build/check.js"
    ;;
  mingw)
    exe=$work/build/check.exe
    imports=$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^\s*DLL Name: //p')
    bad=()
    for dll in $imports; do
      name=${dll,,}
      name=${name%.dll}
      [[ $name == api-ms-win-* ]] && continue
      [[ " ${system_dlls[*]} " == *" $name "* ]] || bad+=("$dll")
    done
    if ((${#bad[@]})); then
      echo "check: check.exe imports non-system DLLs: ${bad[*]}" >&2
      exit 1
    fi
    echo "ok   imports only system DLLs: ${imports//$'\n'/ }"
    wine=$(command -v wine64 || true)
    [[ -n $wine ]] || { [[ -x /usr/lib/wine/wine64 ]] && wine=/usr/lib/wine/wine64; }
    [[ -n $wine ]] || wine=$(command -v wine || true)
    if [[ -n $wine ]]; then
      # A prefix of its own, so the check neither needs nor touches the user's wine setup.
      export WINEPREFIX=${KVONDACI_WINEPREFIX:-$work/wine} WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
      "$wine" "$exe" </dev/null
      wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver64)
      if [[ -x $wineserver ]]; then "$wineserver" -k 2>/dev/null || true; fi
    else
      echo "check: wine is not installed; check.exe was linked but not run"
    fi
    ;;
esac
