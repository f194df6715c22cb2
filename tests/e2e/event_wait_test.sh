#!/usr/bin/env bash
# The loop's own wait on Linux against a real X server: kvondaci_tests' cases that need one
# (tests/window/desktop/window_system_linux_test.cpp), here on an Xvfb of their own.
#
#   event_wait_test.sh KVONDACI_TESTS
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=tests/e2e/harness.sh
source "$here/harness.sh"

readonly tests=$1
e2e_begin "event wait" 30
e2e_start_xvfb
"$tests" --gtest_filter='OnX11.*' >"$work/out" 2>&1
rc=$?
cat "$work/out"
((rc == 0)) || fail "the wait's cases failed"
grep -q '^\[  SKIPPED \]' "$work/out" && fail "the wait's cases were skipped on the X server"
grep -q '^\[  PASSED  \] [1-9]' "$work/out" || fail "no case of the wait ran"
note "the wait ends for the X server, for Xlib's queue, for a monitor, and by its time"
