#!/usr/bin/env bash
# End-to-end test of the program as a native Wayland client: weston runs nested in an Xvfb with
# its X11 backend, the game runs with SDL_VIDEODRIVER=wayland and no X display, and the input
# comes through the X server into weston's windows.
#
#   wayland_test.sh KVONDACI [MODE]
#
# MODE: play (the default: scene, crosshair, focus, Esc), no-gl (EGL cannot start, so nothing can
# present into a Wayland window: the program must end with a message and code 1, not run on
# unseen).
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
[[ $mode == play || $mode == no-gl ]] || { echo "FAIL: unknown mode $mode" >&2; exit 1; }
readonly kTimeLimit=50
readonly kSceneWidth=613
readonly kSceneHeight=360
readonly kBackground="#204060"          # weston's background, set in its configuration below
readonly kSecondOutputLeft=700           # where screen1's X window is moved, beside screen0

if ! command -v weston >/dev/null ||
  ! compgen -G "/usr/lib/*/libweston-*/x11-backend.so" >/dev/null; then
  echo "SKIP: weston with its X11 backend is not installed (scripts/setup.sh installs it)"
  exit 77
fi

e2e_begin "wayland $mode" "$kTimeLimit"
e2e_needs Xvfb xdotool xwininfo import convert weston-flower
[[ -x "$game_bin" ]] || fail "no program at $game_bin"

e2e_start_xvfb 1400x800x24

export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 0700 "$XDG_RUNTIME_DIR"
readonly socket="kvondaci-e2e-$$"
cat >"$work/weston.ini" <<INI
[core]
idle-time=0
[shell]
panel-position=none
background-color=0xff${kBackground#\#}
locking=false
INI
# Over screen0, which opens at the root's top-left: the game's window goes to that output.
xdotool mousemove 5 5
weston --backend=x11-backend.so --config="$work/weston.ini" --socket="$socket" \
  --width=$kSceneWidth --height=$kSceneHeight --output-count=2 >"$work/wm.log" 2>&1 &
wm_pid=$!

output_window() {
  xwininfo -root -children | sed -n "s/^ *\(0x[0-9a-f]*\) \"Weston Compositor - $1\".*/\1/p"
}
weston_ready() {
  screen0=$(output_window screen0)
  screen1=$(output_window screen1)
  [[ -n "$screen0" && -n "$screen1" && -S "$XDG_RUNTIME_DIR/$socket" ]]
}
wait_for 15 weston_ready || fail "weston did not start"
xdotool windowmove "$screen1" $kSecondOutputLeft 0

if [[ $mode == no-gl ]]; then
  # Under the sanitizers, full stacks through SDL, so that the suppression of its Wayland start-up
  # leak (tests/lsan.supp) finds its frame; the run is short.
  [[ -n "${ASAN_OPTIONS:-}" ]] && export ASAN_OPTIONS="$ASAN_OPTIONS:fast_unwind_on_malloc=0"
  # No EGL vendor (GLVND) and no Mesa driver: no OpenGL of any kind.
  env -u DISPLAY WAYLAND_DISPLAY="$socket" SDL_VIDEODRIVER=wayland SDL_AUDIODRIVER=dummy \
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
# Native Wayland: no X display for the game.
env -u DISPLAY WAYLAND_DISPLAY="$socket" SDL_VIDEODRIVER=wayland SDL_AUDIODRIVER=dummy \
  KVONDACI_TRACE_STARTUP=1 "$game_bin" 2>"$work/game.err" &
game_pid=$!

# screen0 shows the scene when the game has presented a frame, no pixel of weston's background
# is left and the picture has the scene's many colours (an output not yet drawn is all black).
readonly kSceneColoursAtLeast=1000
scene_fills_output() {
  grep -q 'first frame presented' "$work/game.err" || return 1
  import -window "$screen0" "$work/screen0.png" 2>/dev/null || return 1
  local stats
  stats=$(convert "$work/screen0.png" \( +clone \
    -fill black +opaque "$kBackground" -fill white -opaque "$kBackground" \) -format '%k %[fx:mean] ' info:)
  read -r colours _ _ background <<<"$stats"
  [[ $background == 0 ]] && ((colours >= kSceneColoursAtLeast))
}
wait_for 20 scene_fills_output || fail "the scene did not appear on weston's output"
cp "$work/screen0.png" "${TMPDIR:-/tmp}/kvondaci-e2e-wayland.png" 2>/dev/null
note "the scene fills weston's output ($(sed -n 's/.*first frame presented .*(\(.*\))/\1/p' "$work/game.err"))"

spot=$(crosshair_follows "$screen0" 5 "100 60" "300 250") ||
  fail "the crosshair's red dot is not at pointer ($spot) + 1"
note "the crosshair follows the pointer"

time_text_changes "$screen0" 3 || fail "the time text did not change while the game had the focus"

# Another client on the second output takes the keyboard focus as it is mapped.
xdotool mousemove $((kSecondOutputLeft + 300)) 180
env -u DISPLAY WAYLAND_DISPLAY="$socket" weston-flower >/dev/null 2>&1 &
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
