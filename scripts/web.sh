#!/usr/bin/env bash
# The game in the browser: installs what the web build needs, builds the libraries for
# Emscripten (cached outside the checkout by scripts/cross_deps.sh) and the game into build-web/:
# the page build-web/web/index.html with everything a player's browser loads (the folder to
# publish; build-web/kvondaci-web.zip holds the same files), the test page and its programs in
# build-web/test-web/, and the replay tool for node, build-web/tools/kvondaci-replay.js.
#
#   scripts/web.sh            build
#   scripts/web.sh --serve    build, then serve the page on http://127.0.0.1:8613/
#   scripts/web.sh --test     build, then the replay checks under node and every browser test,
#                             tests/web/*_test.mjs, by tests/web/run.sh (which also runs one
#                             file on this build the same way: tests/web/run.sh FILE...)
#                             (NATIVE_REPLAY=path/to/kvondaci-replay also compares with it, and
#                             times the frame step against kvondaci-frame-time beside it)
#   --site-url URL            with any of them: the address the folder will be published at
#                             (https://example.org/games/kvondaci/); the link preview then
#                             carries absolute addresses. Without it they are left out.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)

usage() {
  echo "usage: $0 [--serve|--test] [--site-url URL]" >&2
  exit 2
}
source scripts/lib/site_url.sh
mode=build
while (($#)); do
  case "$1" in
    --serve) mode=serve ;;
    --test) mode="test" ;;
    --site-url | --site-url=*)
      site_url_option "$@" || usage
      shift $((site_url_words - 1))
      ;;
    *) usage ;;
  esac
  shift
done
site_url_check "$0"
port=${KVONDACI_WEB_PORT:-8613}
build_dir=$repo/build-web
say() { echo "web: $*" >&2; }

# npm comes with some builds of nodejs; Debian's own npm package is installed only when it
# does not.
source "$repo/scripts/apt.sh"
# Firefox and WebKit (MiniBrowser through WebKitWebDriver, under Xvfb) beside Chromium; g++ and
# libfreetype-dev for the build machine's glyph tool (assets/glyphs.cpp); zopfli's zopflipng and
# webp's cwebp for the page's icons, libavif-bin's avifenc for its first picture.
packages=(emscripten nodejs chromium firefox-esr webkit2gtk-driver xvfb cmake ninja-build
          pkg-config python3 gzip brotli webp libavif-bin terser g++ libfreetype-dev zopfli)
command -v npm >/dev/null || packages+=(npm)
apt_install "${packages[@]}"

# emcc 3.1.6's JavaScript tools need Debian's node modules; node 20's built-in fetch breaks the
# programs that configure-time checks run.
export NODE_PATH=/usr/share/nodejs
prefix=$(scripts/cross_deps.sh emscripten | tail -1)
started=$SECONDS
# Libraries found in another prefix stay in the CMake cache: a new prefix configures afresh.
if [[ -f $build_dir/CMakeCache.txt && $(cat "$build_dir/deps-prefix.txt" 2>/dev/null) != "$prefix" ]]; then
  say "new libraries: configuring $build_dir afresh"
  rm -f "$build_dir/CMakeCache.txt"
fi
mkdir -p "$build_dir"
echo "$prefix" >"$build_dir/deps-prefix.txt"
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/toolchains/emscripten.cmake" \
  -DCMAKE_CROSSCOMPILING_EMULATOR="/usr/bin/node;--no-experimental-fetch" \
  -DKVONDACI_DEPS_PREFIX="$prefix" -DKVONDACI_SITE_URL="$site_url" \
  -DKVONDACI_BUILD_TESTS=OFF -DKVONDACI_BUILD_BENCH=OFF >&2
cmake --build "$build_dir" -j "${KVONDACI_JOBS:-$(nproc)}" >&2
say "built in $((SECONDS - started)) s: $build_dir/web/index.html"

case "$mode" in
  serve)
    echo "Kvondáci: http://127.0.0.1:$port/"
    exec python3 -m http.server --bind 127.0.0.1 --directory "$build_dir/web" "$port"
    ;;
  test)
    bash tests/web/replay_check.sh "$build_dir/tools/kvondaci-replay.js" "${NATIVE_REPLAY:-}"
    # The frame step's cost under node against the native build beside the native replay tool.
    native_frame_time=$(dirname "${NATIVE_REPLAY:-.}")/kvondaci-frame-time
    if [[ -n ${NATIVE_REPLAY:-} && -x $native_frame_time ]]; then
      bash tests/web/frame_time.sh "$build_dir/tools/kvondaci-frame-time.js" "$native_frame_time"
    fi
    KVONDACI_WEB_BUILD=$build_dir bash tests/web/run.sh
    ;;
esac
