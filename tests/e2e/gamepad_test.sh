#!/usr/bin/env bash
# End-to-end test of the pads under Xvfb: kvondaci-gamepad, the real program driven by SDL's
# virtual pads, checks the stick's first push (from rest right after A, and held as the pad
# appears), the crosshair's speed, a shot at a walker, the trigger, Start, Back held, two pads,
# a pad plugged out and in again and a pad without a mapping (see gamepad_main.cpp); here the
# run gets its own X server, and its standard error must name the unmapped pads.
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

run=("$program")
if [[ $runner == wine ]]; then
  # shellcheck source=tests/windows/wine_prefix.sh
  source "$here/../windows/wine_prefix.sh"
  wine_run_begin "$kTimeLimit" "gamepad wine"
  run=(wine "$program")
else
  e2e_begin "gamepad $runner" "$kTimeLimit"
fi
e2e_start_xvfb
if [[ $runner == wine ]]; then
  wine_prefix_setup "$work" || fail "no Wine prefix"
fi
SDL_AUDIODRIVER=dummy "${run[@]}" >"$work/game.out" 2>"$work/game.err"
rc=$?
cat "$work/game.out"
((rc == 0)) || fail "kvondaci-gamepad ended with code $rc"
grep -q "joystick Kvondaci test joystick has no mapping: its first two axes aim" "$work/game.err" ||
  fail "nothing said of the unmapped joystick"
grep -q "joystick Kvondaci test wheel ignored" "$work/game.err" ||
  fail "nothing said of the joystick without two axes and a button"
note "the unmapped pads named on standard error:"
sed 's/^/  /' "$work/game.err"
