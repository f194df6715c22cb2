#!/usr/bin/env bash
# End-to-end test of the real program under Xvfb: window, crosshair, shots, frame timer and
# focus, sound, the error boxes of a missing drawing device and of an error inside a handler, and
# exit codes.
#
#   window_test.sh KVONDACI MODE
#
# MODE: play (disk audio: the whole game through), no-audio (ALSA finding no sound device),
# no-renderer (the drawing device cannot start), no-display (no X server at all), handler-error
# (KVONDACI is the test program kvondaci-faulty, whose shot sound is missing).
# The error box needs the X server's core fonts (xfonts-base).
# Each run starts its own Xvfb on a free display and leaves nothing behind on any path.
set -uo pipefail
# shellcheck source=tests/e2e/harness.sh
source "$(dirname "${BASH_SOURCE[0]}")/harness.sh"

readonly game_bin=$1
readonly mode=$2
# Seconds for the whole run, below CTest's own timeout; the error-box run is a short one.
if [[ $mode == handler-error ]]; then readonly kTimeLimit=20; else readonly kTimeLimit=50; fi
readonly kClientWidth=613
readonly kClientHeight=360
readonly kWindowLeft=194
readonly kWindowTop=108
readonly kParking=(560 300)       # where the pointer waits, away from every spot looked at
box_title=$(error_box_title "$game_bin")
readonly box_title

e2e_begin "$mode" "$kTimeLimit"

# $1: bits per pixel of the screen, 24 unless given.
start_xvfb() { e2e_start_xvfb "1024x768x${1:-24}"; }

start_game() {
  "$game_bin" 2>"$work/game.err" &
  game_pid=$!
}

# Esc ends the program with exit code 0.
escape_ends_game() {
  focus "$window" || fail "cannot give the window the focus"
  xdotool key Escape
  expect_exit "$game_pid" 10 0 "after Esc"
  game_pid=""
  note "Esc ends the program with exit code 0"
}

open_game_window() {
  start_game
  window=$(wait_for 15 find_window) || fail "no window of class kvondaci appeared"
  focus "$window" || fail "cannot give the window the focus"
}

check_window() {
  local origin_x origin_y width height
  read -r origin_x origin_y width height < <(window_geometry "$window")
  ((width == kClientWidth && height == kClientHeight)) ||
    fail "client area is ${width}x${height}, not ${kClientWidth}x${kClientHeight}"
  ((origin_x == kWindowLeft && origin_y == kWindowTop)) ||
    fail "window opened at ($origin_x, $origin_y), not ($kWindowLeft, $kWindowTop)"
  xprop -id "$window" _NET_WM_NAME | grep -q '= "Kvondáci"$' || fail "title is not Kvondáci"
  # Tools that read the older WM_NAME find the same title (xdotool converts it from Latin-1).
  xdotool search --name '^Kvondáci$' | grep -qx "$window" || fail "WM_NAME is not Kvondáci"
  xprop -id "$window" WM_CLASS | grep -q '= "kvondaci", "kvondaci"$' ||
    fail "WM_CLASS does not match the desktop entry's StartupWMClass"
  xprop -id "$window" _NET_WM_ICON | grep -q 'Icon (32 x 32)' || fail "no 32 x 32 window icon"
  note "window of ${width}x${height} at ($origin_x, $origin_y), title, class and icon"
}

check_crosshair() {
  # Inside the window, and one pixel outside it to the top left: the red dot then lies at the
  # client's corner, so the pointer's client coordinates were negative.
  local spot
  spot=$(crosshair_follows "$window" 3 "100 60" "300 250" "-1 -1") ||
    fail "the crosshair's red dot is not at pointer ($spot) + 1"
  note "crosshair follows the pointer, also outside the window"
  # The window moved under a pointer standing still, which sends no motion event: the crosshair
  # follows where the pointer now is in the window, and again once the window is back.
  local left top moved_left moved_top
  read -r left top _ < <(window_geometry "$window")
  pointer_at "$window" 300 250
  wait_for 3 is_red_dot_at "$window" 300 250 || fail "the crosshair is not at the pointer (300, 250)"
  xdotool windowmove "$window" $((left + 40)) $((top + 30))
  moved() { read -r moved_left moved_top _ < <(window_geometry "$window") && ((moved_left != left)); }
  wait_for 5 moved || fail "the window did not move"
  wait_for 3 is_red_dot_at "$window" $((300 + left - moved_left)) $((250 + top - moved_top)) ||
    fail "the crosshair did not follow a pointer that stood still as the window moved"
  xdotool windowmove "$window" "$left" "$top"
  back() { read -r moved_left _ < <(window_geometry "$window") && ((moved_left == left)); }
  wait_for 5 back || fail "the window did not move back"
  wait_for 3 is_red_dot_at "$window" 300 250 || fail "the crosshair is not at the pointer once the window is back"
  note "crosshair follows a pointer standing still as the window moves"
}

# A shot lands where the crosshair marked in the last frame: the pointer rests there for a few
# frames before the press, and then moves off the mark so that the crosshair does not cover it.
shoot_at() {
  local x=$1 y=$2 button=$3
  pointer_at "$window" "$x" "$y"
  sleep 0.2
  xdotool click "$button"
  pointer_at "$window" "${kParking[@]}"
}

# Left, right and middle presses each leave a shot mark: a black 7 x 7 disc whose top-left is
# the cursor. The spots lie on the wall above the walkers' rows.
check_shots() {
  local button x y=40
  for button in 1 3 2; do
    x=$((250 + button * 20))
    pointer_at "$window" "${kParking[@]}"
    sleep 0.2
    ! is_black "$window" $((x + 3)) $((y + 3)) || fail "the spot ($x, $y) was black before the shot"
    shoot_at "$x" "$y" "$button"
    wait_for 3 is_black "$window" $((x + 3)) $((y + 3)) || fail "no shot mark after a press of button $button"
  done
  note "presses of the left, right and middle buttons leave shot marks"
}

# While frames stand still, a window that covered part of the scene goes away: the last
# finished frame is shown again in full. $1: the checksum of that frame.
check_repaint() {
  local frame=$1 cover_pid origin_x origin_y
  read -r origin_x origin_y _ < <(window_geometry "$window")
  xmessage -geometry "+$((origin_x + 200))+$((origin_y + 150))" "covering the scene" 2>/dev/null &
  cover_pid=$!
  wait_for 10 area_differs_from "$frame" "$window" 0 0 $kClientWidth $kClientHeight ||
    fail "the covering window did not show over the scene"
  kill "$cover_pid"
  wait "$cover_pid" 2>/dev/null
  wait_for 3 area_is "$frame" "$window" 0 0 $kClientWidth $kClientHeight ||
    fail "the uncovered part of the scene was not painted again"
  note "an uncovered scene is painted again while frames stand still"
}

check_focus() {
  time_text_changes "$window" 3 || fail "the time text did not change while the window had the focus"
  xmessage -geometry +0+0 "another window" 2>/dev/null &
  other_pid=$!
  local other
  other=$(wait_for 10 find_window xmessage) || fail "the other window did not appear"
  focus "$other" || fail "cannot give the other window the focus"
  sleep 0.5  # SDL reports a focus change after a short delay
  local before
  before=$(area_sum "$window" 0 0 $kClientWidth $kClientHeight)
  sleep 1.2
  area_is "$before" "$window" 0 0 $kClientWidth $kClientHeight ||
    fail "the scene went on while another window had the focus"
  check_repaint "$before"
  focus "$window" || fail "cannot give the window the focus back"
  time_text_changes "$window" 3 || fail "the time text did not go on after the focus came back"
  kill "$other_pid" 2>/dev/null
  wait "$other_pid" 2>/dev/null
  other_pid=""
  note "the time runs while focused and stands still while another window has the focus"
}

# Enter restarts the game, and its time text then shows a first value of a game ("Čas: 99"),
# which a restart would show again for 0.4 s. Ctrl+Enter and Alt+Enter are shortcuts, not Enter:
# the time runs on and that value does not come back in the second after either.
check_shortcut_enter() {
  local first shortcut until_s
  xdotool key Return
  sleep 0.15
  first=$(area_sum "$window" "${kTimeTextArea[@]}")
  wait_for 3 area_differs_from "$first" "$window" "${kTimeTextArea[@]}" ||
    fail "the time text stood still after Enter"
  for shortcut in ctrl+Return alt+Return; do
    xdotool key "$shortcut"
    until_s=$((SECONDS + 1))
    while ((SECONDS <= until_s)); do
      area_differs_from "$first" "$window" "${kTimeTextArea[@]}" || fail "$shortcut started a new game"
      sleep 0.05
    done
  done
  note "Enter starts a new game, Ctrl+Enter and Alt+Enter do not"
}

check_audio() {
  local audible
  audible=$(audible_bytes "$work/audio.raw")
  ((audible > 1000)) || fail "the captured audio is silent ($audible non-zero bytes)"
  note "captured audio is not silent"
}

run_play() {
  start_xvfb
  export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw"
  open_game_window
  check_window
  check_crosshair
  check_shots
  check_focus
  check_shortcut_enter
  escape_ends_game
  check_audio
}

# SDL's ALSA driver asked for a device that does not exist, as on a machine without a sound
# card: ALSA's library says nothing of its own, the program one line.
run_no_audio() {
  start_xvfb
  export SDL_AUDIODRIVER=alsa AUDIODEV=kvondaci-no-such-device
  open_game_window
  time_text_changes "$window" 3 || fail "the game does not run without a sound device"
  shoot_at 300 40 1
  wait_for 3 is_black "$window" 303 43 || fail "no shot mark without a sound device"
  note "plays without a sound device"
  escape_ends_game
  grep -q '^ALSA lib' "$work/game.err" && fail "ALSA's own lines on standard error: $(head -n 3 "$work/game.err")"
  [[ $(grep -c 'no sound device, the game plays silently' "$work/game.err") -eq 1 ]] ||
    fail "not one line saying the game plays silently: $(head -n 3 "$work/game.err")"
  note "standard error: one line of the program's, none of ALSA's"
}

# The error boxes on the screen: windows named after the program, each held for the game window
# (xdotool cannot read their names on a palette screen).
error_boxes() {
  xwininfo -root -children | sed -n "s/^ *\(0x[0-9a-f]*\) \"$box_title\": ().*/\1/p"
}

one_error_box() { [[ $(error_boxes | wc -l) -eq 1 ]]; }

# Presses on the game window while its error box is up, at a corner of the client area that the
# box leaves free: none of them reaches the handler, so none shows another box after OK.
click_beside_error_box() {
  local box_x box_y box_w box_h origin_x origin_y spot x y
  read -r box_x box_y box_w box_h < <(window_geometry "$(error_boxes)")
  read -r origin_x origin_y _ < <(window_geometry "$window")
  for spot in "20 20" "590 20" "20 340" "590 340"; do
    read -r x y <<<"$spot"
    x=$((origin_x + x)) y=$((origin_y + y))
    if ((x < box_x || x >= box_x + box_w || y < box_y || y >= box_y + box_h)); then
      xdotool mousemove "$x" "$y" click --repeat 3 --delay 200 1
      pointer_at "$window" "${kParking[@]}"
      note "three presses on the game window while its error box is up"
      return
    fi
  done
  fail "the error box covers every corner of the game window"
}
no_error_box() { [[ -z $(error_boxes) ]]; }

# On a screen of 256 palette colours SDL has no renderer; the window opens all the same.
run_no_renderer() {
  start_xvfb 8
  export SDL_AUDIODRIVER=dummy
  start_game
  wait_for 15 one_error_box || fail "no error box appeared"
  window=$(wait_for 5 find_window) || fail "no game window appeared"
  close_error_box "when the drawing device cannot start"
  escape_ends_game
}

# Closes the one error box with Return and sees that no other follows. $1: what it is about.
close_error_box() {
  local box
  box=$(error_boxes)
  xprop -id "$box" WM_TRANSIENT_FOR | grep -q '#' || fail "the error box does not belong to a window"
  focus "$box" || fail "cannot give the error box the focus"
  xdotool key Return
  wait_for 5 no_error_box || fail "the error box did not close"
  sleep 0.5
  no_error_box || fail "a second error box appeared"
  note "one error box $1, closed with Return"
}

# The shot's sound is missing: a press raises the sound list's error inside the press handler.
# Its box ("Wave '9mm' not found.") comes once, the handler stops before the shot lands, and
# the game goes on after the box is closed. The box's text is drawn, not kept in a property:
# the rule that makes it is checked by the unit tests of the error texts.
run_handler_error() {
  start_xvfb
  export SDL_AUDIODRIVER=dummy
  open_game_window
  time_text_changes "$window" 3 || fail "the game does not run"
  no_error_box || fail "an error box before the press"
  shoot_at 300 40 1
  wait_for 5 one_error_box || fail "no error box after the press"
  sleep 0.5
  one_error_box || fail "more than one error box after one press"
  click_beside_error_box
  close_error_box "when a press handler fails, and the presses made while it was up dropped"
  ! is_black "$window" 303 43 || fail "the failed shot left a mark"
  focus "$window" || fail "cannot give the window the focus back"
  time_text_changes "$window" 3 || fail "the time text did not go on after the error box"
  note "the game goes on after the error"
  # A press after the box is a press again.
  shoot_at 300 40 1
  wait_for 5 one_error_box || fail "no error box after a press that followed the first box"
  close_error_box "for a press after the first box"
  escape_ends_game
}

run_no_display() {
  local rc
  # SDL would fall back to its offscreen driver, on which nobody sees the game.
  env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=":none" timeout 10 "$game_bin" 2>"$work/game.err"
  rc=$?
  ((rc == 1)) || fail "exit code $rc without a display, not 1"
  grep -q 'cannot open the display' "$work/game.err" || fail "no clear message without a display"
  note "without a display: a message on standard error and exit code 1"
}

[[ -x "$game_bin" ]] || fail "no program at $game_bin"
e2e_needs xdotool xwininfo xprop xmessage import
case "$mode" in
  play) run_play ;;
  no-audio) run_no_audio ;;
  no-renderer) run_no_renderer ;;
  no-display) run_no_display ;;
  handler-error) run_handler_error ;;
  *) fail "unknown mode $mode" ;;
esac
