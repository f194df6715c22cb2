#!/usr/bin/env bash
# End-to-end test of fullscreen in the Windows program under Wine, on a 2560 × 1440 screen: F11
# fills the screen with the scene at s = 4, centred on black in whole blocks; the crosshair is
# under the pointer block by block and held at the scene's edge over the black; a click's mark
# lands at its scene spot and one on the black leaves none; F11 again gives back the window at
# its size and place; Alt+Enter does the same; Esc ends the program from fullscreen.
#
#   wine_fullscreen_test.sh KVONDACI.EXE
#
# Its own Xvfb on a free display and its own copy of a cached Wine prefix; nothing is left behind.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/e2e/harness.sh
source "$here/../e2e/harness.sh"
# shellcheck source=tests/e2e/fullscreen_checks.sh
source "$here/../e2e/fullscreen_checks.sh"
# shellcheck source=tests/windows/wine_prefix.sh
source "$here/wine_prefix.sh"

readonly game_exe=$1
# Wine names the window's class after the program file.
readonly wine_class=${game_exe##*/}
readonly kTimeLimit=90
scale=4

wine_run_begin "$kTimeLimit"

fail() {
  echo "FAIL (wine fullscreen): $*" >&2
  save_failure_screen kvondaci-wine-fullscreen-failure "$xvfb_pid"
  show_log "the program's standard error" "$work/game.err"
  exit 1
}

note() { echo "ok (wine fullscreen): $*"; }

[[ -f $game_exe ]] || fail "no program at $game_exe"
for tool in Xvfb xdotool xwininfo import convert compare; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/windows.sh installs it)"
done
wine_prefix_setup "$work" || fail "no Wine prefix"
start_xvfb_on "$work" 2560x1440x24 || fail "no X server"
xvfb_pid=$!
screen=root
export SDL_AUDIODRIVER=dummy
wine "$game_exe" >"$work/game.out" 2>"$work/game.err" &
game_pid=$!
window=$(wait_for 30 find_window "${wine_class//./\\.}") || fail "no window of ${game_exe##*/} appeared"
fullscreen_at
time_text_changes "$window" 10 || fail "the frames do not run"
read -r -a windowed < <(window_geometry "$window") || fail "no window geometry"
[[ ${windowed[2]} == "$kSceneWidth" && ${windowed[3]} == "$kSceneHeight" ]] ||
  fail "the window is not 613 x 360: ${windowed[*]}"
note "the window: ${windowed[*]}"

# Wine may hand the fullscreen window a new X window: the one of the program's class that
# covers the screen.
fullscreen_window() {
  local id
  for id in $(xdotool search --onlyvisible --classname "^${wine_class//./\\.}\$" 2>/dev/null); do
    [[ $(window_geometry "$id") == "0 0 $screen_width $screen_height" ]] && { echo "$id"; return 0; }
  done
  return 1
}
is_windowed() { [[ $(window_geometry "$window") == "${windowed[*]}" ]]; }

enter_fullscreen() {
  focus "$window" 2>/dev/null
  sleep 0.3
  xdotool key "$1"
  wait_for 15 fullscreen_window >/dev/null || fail "$1 did not make the window cover the screen"
  scene_pointer 200 60 $((scale - 1))
  sleep 0.3
  wait_for 15 fills_screen_in_blocks ||
    fail "after $1 the screen is not the scene in whole ${scale}x${scale} blocks at ($left, $top) on black"
  note "$1: the scene fills the ${screen_width}x${screen_height} screen at s = $scale, at ($left, $top), in whole blocks, on black"
}

leave_fullscreen() {
  focus "$(fullscreen_window)" 2>/dev/null
  sleep 0.3
  xdotool key "$1"
  wait_for 15 is_windowed || fail "$1 did not give back the window ${windowed[*]}: $(window_geometry "$window")"
  sleep 0.3
  missed=$(crosshair_follows_blocks "$window" 1 "200 150 0") ||
    fail "back in the window the crosshair is not under the pointer at $missed"
  note "$1 again: the window is back at ${windowed[*]}, at scale 1"
}

enter_fullscreen F11
check_crosshair_in_fullscreen
check_shots_in_fullscreen
scene_time_text_changes 5 || fail "the time text does not change in fullscreen"
note "the frames run in fullscreen"
keep_screenshot fullscreen-wine
leave_fullscreen F11

enter_fullscreen alt+Return
missed=$(crosshair_follows_blocks "$screen" "$scale" "+$left+$top" "300 200 $((scale - 1))") ||
  fail "after Alt+Enter the crosshair's red dot is not under the pointer at $missed"
leave_fullscreen alt+Return

enter_fullscreen F11
window=$(fullscreen_window) || fail "no fullscreen window for Esc"
wine_escape_ends
