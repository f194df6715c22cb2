#!/usr/bin/env bash
# Builds the test binary (and the replay tool it runs) and the program with AddressSanitizer,
# LeakSanitizer and UndefinedBehaviorSanitizer, runs the whole gtest suite in parallel shards and
# the program's end-to-end runs under Xvfb; any report fails.
# Usage: scripts/sanitize.sh [BUILD_DIR]   (default build-asan)
# The random-play tests run shorter than in the plain build; KVONDACI_PROPERTY_TICKS and
# KVONDACI_DAY_TICKS set their length, as for the plain tests.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/build.sh
root=$PWD
build=${1:-build-asan}
jobs=$(nproc)

build_configure "$build" "${sanitized_build_args[@]}"
build_targets "$build" kvondaci_tests kvondaci

# Reports go to files, so that those of child processes (the replay tool) are seen as well.
reports="$root/$build/sanitizer-reports"
rm -rf "$reports"
mkdir -p "$reports"
sanitizer_options \
  "detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1:log_path=$reports/asan" \
  "log_path=$reports/ubsan"
short_suite_env

# Four shards per processor, so that the long tests spread; each shard is one process, so
# LeakSanitizer checks it at its exit.
shards=$((4 * jobs))
rm -f "$build"/shard-*.log
run_shard() {
  GTEST_TOTAL_SHARDS=$2 GTEST_SHARD_INDEX=$3 "$1/tests/kvondaci_tests" --gtest_brief=1 \
    >"$1/shard-$3.log" 2>&1 || { echo "shard $3 failed:"; cat "$1/shard-$3.log"; return 1; }
}
export -f run_shard
failed=0
seq 0 $((shards - 1)) | xargs -P "$jobs" -I{} bash -c "run_shard '$build' $shards {}" || failed=1

# The program itself, as its end-to-end tests drive it, one run at a time since they watch the
# clock (the install test checks files only).
ctest --test-dir "$build" -L e2e -E '^e2e\.install$' --output-on-failure >"$build/e2e.log" 2>&1 ||
  { failed=1; cat "$build/e2e.log"; }
e2e=$(grep -o 'failed out of [0-9]*' "$build/e2e.log" | grep -o '[0-9]*$' || echo 0)

if compgen -G "$reports/*" >/dev/null; then
  failed=1
  for f in "$reports"/*; do
    echo "=== $f"
    cat "$f"
  done
fi
passed=$(cat "$build"/shard-*.log | grep -ho '\[  PASSED  \] [0-9]*' | awk '{n += $4} END {print n + 0}')
if ((failed)); then
  echo "sanitized suite: FAILED ($passed tests passed before the reports above)"
  exit 1
fi
echo "sanitized suite: $passed tests passed in $shards shards, $e2e end-to-end runs, no sanitizer report"
