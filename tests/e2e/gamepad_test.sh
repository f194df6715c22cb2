#!/usr/bin/env bash
# End-to-end test of the pads under Xvfb: kvondaci-gamepad, the real program driven by SDL's
# virtual pads, checks the crosshair's speed, a shot at a walker, the trigger, Start, Back held,
# two pads, a pad plugged out and in again and a pad without a mapping (see gamepad_main.cpp);
# here the run gets its own X server, and its standard error must name the unmapped pads.
#
#   gamepad_test.sh KVONDACI_GAMEPAD [native|wine]
#
# wine: KVONDACI_GAMEPAD is kvondaci-gamepad.exe, run under Wine in its own copy of the cached
# Wine prefix; SDL's virtual pads sit beside the XInput and DirectInput ones there.
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=tests/e2e/harness.sh
source "$here/harness.sh"

readonly program=$1
readonly runner=${2:-native}
readonly kTimeLimit=60

limit_waits "$kTimeLimit"
work=$(mktemp -d)
xvfb_pid=""
watchdog_pid=""

cleanup() {
  [[ -n "$watchdog_pid" ]] && kill "$watchdog_pid" 2>/dev/null
  [[ $runner == wine ]] && wine_prefix_end
  stop_processes "$xvfb_pid"
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 2' INT TERM

fail() {
  echo "FAIL (gamepad $runner): $*" >&2
  [[ -s "$work/program.err" ]] && printf -- "--- its standard error:\n%s\n" "$(cat "$work/program.err")" >&2
  exit 1
}

start_xvfb_on "$work" || fail "no X server"
xvfb_pid=$!
start_watchdog "$kTimeLimit" gamepad "$xvfb_pid"
watchdog_pid=$!

run=("$program")
if [[ $runner == wine ]]; then
  # shellcheck source=tests/windows/wine_prefix.sh
  source "$here/../windows/wine_prefix.sh"
  wine_prefix_setup "$work" || fail "no Wine prefix"
  run=(wine "$program")
fi
SDL_AUDIODRIVER=dummy "${run[@]}" >"$work/program.out" 2>"$work/program.err"
rc=$?
cat "$work/program.out"
((rc == 0)) || fail "kvondaci-gamepad ended with code $rc"
grep -q "joystick Kvondaci test joystick has no mapping: its first two axes aim" "$work/program.err" ||
  fail "nothing said of the unmapped joystick"
grep -q "joystick Kvondaci test wheel ignored" "$work/program.err" ||
  fail "nothing said of the joystick without two axes and a button"
echo "ok (gamepad $runner): the unmapped pads named on standard error:"
sed 's/^/  /' "$work/program.err"
