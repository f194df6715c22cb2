#!/usr/bin/env bash
# End-to-end test of the program as a native Wayland client: weston runs nested in an Xvfb with
# its X11 backend, the game runs with SDL_VIDEODRIVER=wayland and no X display, and the input
# comes through the X server into weston's windows.
#
#   wayland_test.sh KVONDACI [MODE]
#
# MODE: play (the default: scene, crosshair, focus, Esc), no-gl (EGL cannot start, so nothing can
# present into a Wayland window: the program must end with a message and code 1, not run on
# unseen), scale-2 (screen0 has scale 2: the drawable is 1226 × 720, every scene pixel a 2 × 2
# block, the crosshair under the pointer block by block; the window then dragged onto screen1,
# of scale 1, where the scene fills the output at 613 × 360 and the crosshair is under the
# pointer again: the scale followed the compositor's).
#
# Weston gets two outputs of 613 × 360, each an X window: a new window goes to the output under
# the pointer, and on an output just its size weston's placement leaves it no room to be put
# anywhere but the output's top-left, so the scene fills screen0 exactly. The second output
# takes the other window that has the focus while the clock must stand still.
# Exit code 77 (skipped) when weston or its X11 backend is not installed.
set -uo pipefail
# shellcheck source=tests/e2e/harness.sh
source "$(dirname "${BASH_SOURCE[0]}")/harness.sh"

readonly game_bin=$1
readonly mode=${2:-play}
readonly kTimeLimit=50
readonly kSceneWidth=613
readonly kSceneHeight=360
case "$mode" in
  # scale: screen0's; second_left: where screen1's X window is moved, beside screen0.
  play | no-gl) xvfb_screen=1400x800x24 scale=1 second_left=700 ;;
  scale-2) xvfb_screen=2000x800x24 scale=2 second_left=1300 ;;
  *) echo "FAIL: unknown mode $mode" >&2; exit 1 ;;
esac

e2e_skip_without_weston

e2e_begin "wayland $mode" "$kTimeLimit"
e2e_needs Xvfb xdotool xwininfo import convert compare weston-flower
[[ -x "$game_bin" ]] || fail "no program at $game_bin"

e2e_start_xvfb "$xvfb_screen"

# Over screen0, which opens at the root's top-left: the game's window goes to that output.
xdotool mousemove 5 5
e2e_start_weston "$kSceneWidth" "$kSceneHeight" 2 "[output]" "name=screen0" "scale=$scale"
screen0=$(weston_output screen0)
screen1=$(weston_output screen1)
xdotool windowmove "$screen1" "$second_left" 0

if [[ $mode == no-gl ]]; then
  # Under the sanitizers, full stacks through SDL, so that the suppression of its Wayland start-up
  # leak (tests/lsan.supp) finds its frame; the run is short.
  [[ -n "${ASAN_OPTIONS:-}" ]] && export ASAN_OPTIONS="$ASAN_OPTIONS:fast_unwind_on_malloc=0"
  # No EGL vendor (GLVND) and no Mesa driver: no OpenGL of any kind.
  env -u DISPLAY WAYLAND_DISPLAY="$weston_socket" SDL_VIDEODRIVER=wayland SDL_AUDIODRIVER=dummy \
    __EGL_VENDOR_LIBRARY_FILENAMES=/nonexistent LIBGL_DRIVERS_PATH=/nonexistent \
    timeout 15 "$game_bin" 2>"$work/game.err"
  rc=$?
  ((rc == 1)) || fail "exit code $rc without OpenGL on Wayland, not 1"
  grep -Eq ': (cannot open the window|the window cannot be shown)' "$work/game.err" ||
    fail "no clear message without OpenGL on Wayland"
  note "without OpenGL on Wayland: $(tail -n1 "$work/game.err"), exit code 1"
  exit 0
fi

# Under the sanitizers: OpenGL (Mesa's llvmpipe, unloaded before the leak check, so that no
# suppression can name it) and libdecor leave allocations of their own at exit; the leak check
# stays with the X11 runs on the window surface, which take the same paths but for the renderer.
[[ -n "${ASAN_OPTIONS:-}" ]] && export ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0"
# The game's window goes to the output under the pointer: screen1 in the scale-2 run, where it
# is dragged onto screen0 afterwards.
[[ $mode == scale-2 ]] && xdotool mousemove $((second_left + 300)) 180
# Native Wayland: no X display for the game.
env -u DISPLAY WAYLAND_DISPLAY="$weston_socket" SDL_VIDEODRIVER=wayland SDL_AUDIODRIVER=dummy \
  KVONDACI_TRACE_STARTUP=1 "$game_bin" 2>"$work/game.err" &
game_pid=$!

# An output shows the scene when the game has presented a frame, no pixel of weston's background
# is left and the picture has the scene's many colours (an output not yet drawn is all black).
# $1: the output's X window.
readonly kSceneColoursAtLeast=1000
scene_fills_output() {
  grep -q 'first frame presented' "$work/game.err" || return 1
  import -window "$1" "$work/output.png" 2>/dev/null || return 1
  local stats
  stats=$(convert "$work/output.png" \( +clone \
    -fill black +opaque "$kWestonBackground" -fill white -opaque "$kWestonBackground" \) -format '%k %[fx:mean] ' info:)
  read -r colours _ _ background <<<"$stats"
  [[ $background == 0 ]] && ((colours >= kSceneColoursAtLeast))
}

if [[ $mode == scale-2 ]]; then
  # SDL makes the window at the largest scale of all outputs and learns its own output's as the
  # window enters it: the scale goes from 2 to 1 here, and back to 2 on screen0.
  wait_for 20 scene_fills_output "$screen1" || fail "the scene did not appear on screen1"
  spot=$(crosshair_follows "$screen1" 5 "100 60" "300 250") ||
    fail "on screen1, of scale 1, the crosshair's red dot is not at pointer ($spot) + 1"
  time_text_changes "$screen1" 3 || fail "on screen1 no time text runs at (5, 340)"
  note "the scene fills screen1, of scale 1, the crosshair at the pointer and the time running"

  # Weston's move binding: Super held, the window dragged by the left button. Pointer motion
  # stops at an output's X window's edge, so the drag goes in two steps: on screen1 by -590, to
  # the window's left at 23, across both outputs, and then on screen0 by -23 (the pointer's 46
  # pixels at scale 2), to its left at 0, screen0's own corner.
  drag() {
    xdotool mousemove "$1" "$2" sleep 0.2 keydown super sleep 0.2 mousedown 1 sleep 0.2 \
      mousemove "$(($1 + ($3 - $1) / 2))" "$2" sleep 0.2 mousemove "$3" "$2" sleep 0.3 \
      mouseup 1 sleep 0.2 keyup super
  }
  drag $((second_left + 600)) 200 $((second_left + 10))
  drag 1200 400 1154

  # On screen0 the scene is drawn anew at scale 2, into a drawable of 1226 × 720: every scene
  # pixel one 2 × 2 block. Had the game kept scale 1, its 613 × 360 would fill a quarter of the
  # window, or weston would enlarge them, blurred.
  pointer_at "$screen0" $((200 * scale + scale - 1)) $((60 * scale))
  in_whole_blocks() {
    scene_fills_output "$screen0" || return 1
    convert "$work/output.png" -sample "$((100 / scale))%" -sample "$((100 * scale))%" "$work/blocks.png"
    [[ $(compare -metric AE "$work/output.png" "$work/blocks.png" null: 2>&1) == 0 ]]
  }
  wait_for 10 in_whole_blocks || fail "dragged onto screen0, the scene is not all in whole ${scale}x${scale} blocks"
  cp "$work/output.png" "${TMPDIR:-/tmp}/kvondaci-e2e-wayland-$mode.png" 2>/dev/null
  note "dragged onto screen0, of scale $scale: the drawable fills it at $((kSceneWidth * scale))x$((kSceneHeight * scale)), every scene pixel one block"
  missed=$(crosshair_follows_blocks "$screen0" "$scale" "200 150 0" "201 151 $((scale - 1))" \
    "610 357 $((scale - 1))") || fail "the crosshair's red dot is not under the pointer at $missed"
  note "the crosshair's point is the pointer divided by $scale, rounded down"
  time_text_changes "$screen0" 3 "$scale" || fail "the time text did not change at scale $scale"

  xdotool key Escape
  expect_exit "$game_pid" 10 0 "after Esc"
  game_pid=""
  note "Esc ends the program with exit code 0"
  exit 0
fi

wait_for 20 scene_fills_output "$screen0" || fail "the scene did not appear on weston's output"
cp "$work/output.png" "${TMPDIR:-/tmp}/kvondaci-e2e-wayland-$mode.png" 2>/dev/null
note "the scene fills weston's output ($(sed -n 's/.*first frame presented .*(\(.*\))/\1/p' "$work/game.err"))"

spot=$(crosshair_follows "$screen0" 5 "100 60" "300 250") ||
  fail "the crosshair's red dot is not at pointer ($spot) + 1"
note "the crosshair follows the pointer"

time_text_changes "$screen0" 3 || fail "the time text did not change while the game had the focus"

# Another client on the second output takes the keyboard focus as it is mapped.
xdotool mousemove $((second_left + 300)) 180
env -u DISPLAY WAYLAND_DISPLAY="$weston_socket" weston-flower >/dev/null 2>&1 &
other_pid=$!
sleep 1.5 # mapped, focused, and SDL's focus change has come through
whole=(0 0 "$kSceneWidth" "$kSceneHeight")
before=$(area_sum "$screen0" "${whole[@]}")
sleep 1.2
area_is "$before" "$screen0" "${whole[@]}" || fail "the scene went on while another window had the focus"
kill "$other_pid"
wait "$other_pid" 2>/dev/null
other_pid=""
# With the other window gone, weston gives the focus back to the game.
xdotool mousemove 560 300
time_text_changes "$screen0" 3 || fail "the time text did not go on after the focus came back"
note "the clock stands still while another window has the focus and goes on when it comes back"

xdotool key Escape
expect_exit "$game_pid" 10 0 "after Esc"
game_pid=""
note "Esc ends the program with exit code 0"
