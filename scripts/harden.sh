#!/usr/bin/env bash
# Builds everything but the benchmarks as distributions ship it hardened — the standard library's
# assertions (_GLIBCXX_ASSERTIONS), fortified buffer functions (_FORTIFY_SOURCE=3) and stack
# protection — and runs the whole CTest suite on it, the end-to-end runs included. A broken
# precondition of the library aborts the test that reached it.
# Usage: scripts/harden.sh [BUILD_DIR]   (default build-hardened)
# The random-play tests run shorter than in the plain build, as in the sanitized one;
# KVONDACI_PROPERTY_TICKS and KVONDACI_DAY_TICKS set their length.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/build.sh
build=${1:-build-hardened}
jobs=$(nproc)

# -O1: the fortified checks need optimisation, and it compiles in half the time of -O3; without
# NDEBUG, so that the program's own assertions are checked too.
build_configure "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O1" \
  -DKVONDACI_HARDEN=ON -DKVONDACI_BUILD_BENCH=OFF
build_targets "$build"
short_suite_env

# replay_builds_agree is left to the plain build's run: it builds a Debug replay tool of its own,
# without these flags, which would only cost the time here.
failed=0
ctest --test-dir "$build" -LE e2e -E '^replay_builds_agree$' -j "$jobs" --output-on-failure \
  >"$build/tests.log" 2>&1 ||
  { failed=1; grep -v 'Passed\|Start' "$build/tests.log"; }
# The end-to-end runs one at a time, since they watch the clock.
ctest --test-dir "$build" -L e2e --output-on-failure >"$build/e2e.log" 2>&1 ||
  { failed=1; cat "$build/e2e.log"; }
summary() { grep -o '[0-9]* tests failed out of [0-9]*' "$1" || echo "no summary"; }
if ((failed)); then
  echo "hardened suite: FAILED (tests: $(summary "$build/tests.log"); end-to-end: $(summary "$build/e2e.log"))"
  exit 1
fi
echo "hardened suite: $(summary "$build/tests.log"), end-to-end: $(summary "$build/e2e.log")"
