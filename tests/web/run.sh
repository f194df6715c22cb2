#!/usr/bin/env bash
# The page's tests (tests/web/*_test.mjs) on a built page, as scripts/web.sh --test runs them:
# the test tooling installed from the lock file (npm ci), then Chromium's files one at a time
# (the cost test measures), and beside them, where there are 4 cores or more (else after them),
# the same main paths in Firefox and in WebKit (firefox_test.mjs, webkit_test.mjs, side by side).
#
#   tests/web/run.sh                      every file
#   tests/web/run.sh FILE...              just those, the same way (tests/web/start_test.mjs,
#                                         or start_test.mjs)
#
# The page is the build in build-web/ (scripts/web.sh builds it and installs the browsers);
# KVONDACI_WEB_BUILD names another build folder. KVONDACI_SHOTS=folder keeps the screenshots.
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
say() { echo "web tests: $*" >&2; }

# A group of files that hangs fails well before CI's limit.
readonly browser_tests_limit=30m
# Firefox and WebKit run beside Chromium's files only where each browser has cores of its own.
readonly engines_beside_from_cores=4
readonly engine_files=(firefox_test.mjs webkit_test.mjs)

build_dir=${KVONDACI_WEB_BUILD:-$repo/build-web}
if [[ ! -f $build_dir/web/index.html || ! -f $build_dir/test-web/index.html ]]; then
  say "no built page in $build_dir (web/ and test-web/): build it with scripts/web.sh"
  exit 2
fi
build_dir=$(cd "$build_dir" && pwd)

# The files, by path or by name in tests/web/, each checked before anything runs.
files=()
if (($#)); then
  for arg in "$@"; do
    if [[ -f $arg ]]; then
      file=$(cd "$(dirname "$arg")" && pwd)/$(basename "$arg")
    else
      file=$repo/tests/web/$arg
    fi
    if [[ ! -f $file || $file != "$repo"/tests/web/*_test.mjs ]]; then
      say "not a test file of tests/web/ (tests/web/NAME_test.mjs): $arg"
      exit 2
    fi
    files+=("tests/web/${file#"$repo"/tests/web/}")
  done
else
  cd "$repo"
  files=(tests/web/*_test.mjs)
fi
chromium_files=()
engines_files=()
for file in "${files[@]}"; do
  if [[ " ${engine_files[*]} " == *" $(basename "$file") "* ]]; then
    engines_files+=("$file")
  else
    chromium_files+=("$file")
  fi
done

cd "$repo"
(cd tests/web && npm ci --no-audit --no-fund >&2)
# The environment scripts/web.sh gives them (its NODE_PATH is emcc's, the replay tool runs in it).
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
export KVONDACI_WEB_DIR=$build_dir/web KVONDACI_TEST_WEB_DIR=$build_dir/test-web \
  KVONDACI_WEB_ZIP=$build_dir/kvondaci-web.zip \
  KVONDACI_NODE_REPLAY=$build_dir/tools/kvondaci-replay.js

run_chromium() {
  timeout --kill-after=30s "$browser_tests_limit" \
    node --test --test-concurrency=1 "${chromium_files[@]}"
}
run_engines() {
  local started=$SECONDS
  timeout --kill-after=30s "$browser_tests_limit" \
    node --test --test-concurrency=2 "${engines_files[@]}" || return
  say "Firefox and WebKit in $((SECONDS - started)) s"
}
chromium_status=0
engines_status=0
if ((${#chromium_files[@]} == 0)); then
  run_engines || engines_status=$?
elif ((${#engines_files[@]} == 0)); then
  run_chromium || chromium_status=$?
elif (($(nproc) >= engines_beside_from_cores)); then
  # Their report waits for Chromium's, so that the two do not interleave.
  engines_log=$(mktemp)
  trap 'rm -f "$engines_log"' EXIT
  run_engines >"$engines_log" 2>&1 &
  engines=$!
  run_chromium || chromium_status=$?
  wait "$engines" || engines_status=$?
  cat "$engines_log"
else
  run_chromium || chromium_status=$?
  run_engines || engines_status=$?
fi
((chromium_status == 0 && engines_status == 0))
