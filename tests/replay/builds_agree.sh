#!/usr/bin/env bash
# The same script gives byte-identical traces on every run and in Debug and Release builds.
# Usage: builds_agree.sh SOURCE_DIR RELEASE_REPLAY WORK_DIR
set -euo pipefail
src=$1 release=$2 work=$3
script="$src/tests/replay/whole_game.script"
mkdir -p "$work"
cmake -S "$src" -B "$work/debug" -DCMAKE_BUILD_TYPE=Debug -DKVONDACI_BUILD_TESTS=OFF \
  -DKVONDACI_BUILD_BENCH=OFF >"$work/configure.log"
cmake --build "$work/debug" --target kvondaci-replay -j "$(nproc)" >"$work/build.log"
"$release" "$script" >"$work/release-1.trace"
"$release" "$script" >"$work/release-2.trace"
"$work/debug/tools/kvondaci-replay" "$script" >"$work/debug.trace"
cmp "$work/release-1.trace" "$work/release-2.trace"
cmp "$work/release-1.trace" "$work/debug.trace"
echo "identical: $(wc -l <"$work/debug.trace") lines"
