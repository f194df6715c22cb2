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

wine_run_begin "$kTimeLimit" "wine fullscreen"
[[ -f $game_exe ]] || fail "no program at $game_exe"
e2e_needs Xvfb xdotool xwininfo import convert compare
wine_prefix_setup "$work" || fail "no Wine prefix"
e2e_start_xvfb 2560x1440x24
screen=root
export SDL_AUDIODRIVER=dummy
wine_start_game "$game_exe"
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
  check_fills_screen "$1"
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
check_crosshair_again Alt+Enter
leave_fullscreen alt+Return

enter_fullscreen F11
window=$(fullscreen_window) || fail "no fullscreen window for Esc"
wine_escape_ends
