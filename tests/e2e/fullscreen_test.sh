#!/usr/bin/env bash
# End-to-end test of fullscreen: F11 fills the monitor with the scene at the largest whole scale,
# centred on black, every scene pixel one s × s block; the crosshair is under the pointer block
# by block and held at the scene's edge over the black; a click's mark lands at its scene spot
# and a click on the black leaves none; the frames run and stand still without the focus; F11
# again gives back the window at its size and place; Alt+Enter does the same; Esc ends the
# program from fullscreen.
#
#   fullscreen_test.sh KVONDACI MODE [REFUSING_WM]
#
# MODE: x11-1920 (a 1920 × 1080 Xvfb screen with openbox, so that the window has a frame: s = 3),
# x11-2560 (2560 × 1440 at Xft.dpi 192: a window of scale 2, s = 4 in fullscreen), x11-bare
# (1920 × 1080 with no window manager at all, as in a kiosk or a cabinet: the window itself
# covers the screen, s = 3), x11-refused (1920 × 1080 under REFUSING_WM, a window manager that
# says it knows fullscreen and never grants it: F11 leaves the window whole as it was, the scene
# at its window's scale, and F11 again keeps it so), wayland (weston nested in Xvfb with one
# 1920 × 1080 output, the game a native Wayland client: s = 3; skipped with code 77 without
# weston).
# Each run starts its own servers on a free display and leaves nothing behind on any path. With
# KVONDACI_SHOTS_DIR set, the screen is kept there before, during and after the first F11.
set -uo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
# shellcheck source=tests/e2e/harness.sh
source "$here/harness.sh"
# shellcheck source=tests/e2e/fullscreen_checks.sh
source "$here/fullscreen_checks.sh"

readonly game_bin=$1
readonly mode=$2
readonly refusing_wm=${3:-}
readonly kTimeLimit=75

window_scale=1 resources=""
case "$mode" in
  x11-1920) xvfb_screen=1920x1080x24 scale=3 ;;
  x11-2560) xvfb_screen=2560x1440x24 scale=4 window_scale=2 resources="Xft.dpi: 192" ;;
  x11-bare | x11-refused) xvfb_screen=1920x1080x24 scale=3 ;;
  wayland) xvfb_screen=2000x1200x24 scale=3 ;;
  *) echo "FAIL: unknown mode $mode" >&2; exit 1 ;;
esac
[[ $mode == wayland ]] && e2e_skip_without_weston

e2e_begin "fullscreen $mode" "$kTimeLimit"
e2e_needs Xvfb xrdb xdotool xwininfo import convert compare xmessage
[[ -x "$game_bin" ]] || fail "no program at $game_bin"

e2e_start_xvfb "$xvfb_screen"
if [[ -n "$resources" ]]; then
  printf '%s\n' "$resources" | xrdb -nocpp -merge || fail "xrdb could not set $resources"
fi
export SDL_AUDIODRIVER=dummy
unset GDK_SCALE

if [[ $mode == wayland ]]; then
  # The pointer over the output before weston starts: weston takes its first position from there.
  xdotool mousemove 5 5
  e2e_start_weston 1920 1080 1
  screen=$(weston_output screen0)
  # OpenGL (llvmpipe) and libdecor leave allocations of their own at exit under the sanitizers.
  [[ -n "${ASAN_OPTIONS:-}" ]] && export ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0"
  env -u DISPLAY WAYLAND_DISPLAY="$weston_socket" SDL_VIDEODRIVER=wayland \
    KVONDACI_TRACE_STARTUP=1 "$game_bin" 2>"$work/game.err" &
  game_pid=$!
  window=$screen
  # The game's surface shows on the output: the scene's many colours over weston's background.
  scene_shows() {
    grep -qs 'first frame presented' "$work/game.err" || return 1
    import -window "$screen" "$work/output.png" 2>/dev/null || return 1
    (($(convert "$work/output.png" -format '%k' info:) >= kSceneColoursAtLeast))
  }
  wait_for 20 scene_shows || fail "the game's window did not show on weston's output"
  # The game's part of the output: the number of pixels that are not weston's background, which
  # is a window of 613 × 360 with its frame and shadow (1 to 1.6 times the scene) or a fullscreen.
  # Wayland lets the compositor choose the window's place.
  game_box() {
    import -window "$screen" "$work/output.png" 2>/dev/null || return 1
    convert "$work/output.png" -fill black -opaque "$kWestonBackground" -fill white +opaque black \
      -format '%[fx:int(mean*w*h*10/(613*360))]\n' info: 2>/dev/null
  }
  is_windowed() {
    local tenths
    tenths=$(game_box) && ((tenths >= 10 && tenths <= 16))
  }
  focus_game() { scene_pointer "${kParking[@]}"; }
else
  case $mode in
    x11-bare) ;;
    x11-refused)
      [[ -x $refusing_wm ]] || fail "no window manager that refuses fullscreen at '$refusing_wm'"
      "$refusing_wm" >"$work/wm.log" 2>&1 &
      wm_pid=$!
      wait_for 10 grep -q managing "$work/wm.log" || fail "the refusing window manager did not start"
      ;;
    *) e2e_start_openbox ;;
  esac
  KVONDACI_TRACE_STARTUP=1 "$game_bin" 2>"$work/game.err" &
  game_pid=$!
  window=$(wait_for 15 find_window) || fail "no window of class kvondaci appeared: $(xdotool search --classname kvondaci; xwininfo -root -tree | head -30)"
  screen=root
  game_box() { window_geometry "$window"; }
  is_windowed() { [[ $(game_box) == "${windowed[*]}" ]]; }
  focus_game() { focus "$window"; }
fi

fullscreen_at
focus_game || fail "cannot give the window the focus"
wait_for 10 time_text_changes "$window" 2 || true
read -r -a windowed < <(game_box) || fail "no window geometry"
if [[ $mode == wayland ]]; then
  is_windowed || fail "the window is not a 613 x 360 one: ${windowed[*]} tenths of the scene"
else
  [[ ${windowed[2]} == $((kSceneWidth * window_scale)) && ${windowed[3]} == $((kSceneHeight * window_scale)) ]] ||
    fail "the window is not 613 x 360 at scale $window_scale: ${windowed[*]}"
fi
note "the window: ${windowed[*]}"

is_fullscreen() {
  [[ $mode == wayland ]] || [[ $(window_geometry "$window") == "0 0 $screen_width $screen_height" ]]
}

enter_fullscreen() {
  xdotool key "$1"
  wait_for 10 is_fullscreen || fail "$1 did not make the window cover the screen: $(window_geometry "$window")"
  check_fills_screen "$1"
  if [[ $mode == wayland ]]; then
    # weston's X11 backend places its pointer anew as the X pointer comes into its output; the
    # keys reach weston while the X pointer is over it.
    xdotool mousemove $((screen_width + 40)) $((screen_height + 40))
    sleep 0.3
    scene_pointer "${kParking[@]}"
    sleep 0.3
  fi
  if [[ $mode == wayland ]] && ! scene_time_text_changes 2; then
    # weston may leave the keyboard focus behind as the surface grows; a press on the black
    # gives it back, and is no shot.
    note "the frames stood still after $1: a click on the black border for the focus"
    pointer_at "$screen" $((left / 2)) $((top + 10))
    xdotool click 1
    scene_time_text_changes 3 || fail "the frames do not run in fullscreen"
  fi
}

leave_fullscreen() {
  xdotool key "$1"
  wait_for 10 is_windowed || fail "$1 did not give back the window ${windowed[*]}: $(game_box)"
  if [[ $mode == wayland ]]; then
    note "$1 again: a window of the scene's size is back"
    return
  fi
  sleep 0.3
  missed=$(crosshair_follows_blocks "$window" "$window_scale" "200 150 0" \
    "201 151 $((window_scale - 1))") ||
    fail "back in the window the crosshair is not under the pointer at $missed"
  note "$1 again: the window is back at ${windowed[*]}, at scale $window_scale"
}

# The frames run in fullscreen and stand still while another window has the focus.
check_focus_in_fullscreen() {
  scene_time_text_changes 3 || fail "the time text does not change in fullscreen"
  if [[ $mode == wayland ]]; then
    note "the frames run in fullscreen"
    return
  fi
  xmessage -geometry +20+20 "another window" &
  other_pid=$!
  local other before
  other=$(wait_for 10 find_window xmessage) || fail "the other window did not appear"
  focus "$other" || fail "cannot give the other window the focus"
  sleep 1.5
  before=$(scene_time_text)
  sleep 1.2
  [[ $(scene_time_text) == "$before" ]] ||
    fail "the frames went on in fullscreen while another window had the focus"
  stop_processes "$other_pid"
  other_pid=""
  focus_game || fail "cannot give the window the focus again"
  wait_for 5 is_fullscreen || fail "the window left fullscreen as it got the focus back"
  scene_time_text_changes 3 || fail "the frames did not go on when the focus came back"
  note "the frames run in fullscreen, stand still without the focus and go on with it"
}

# The screen as it is, the pointer left where it is.
keep_screen() {
  [[ -n ${KVONDACI_SHOTS_DIR:-} ]] || return 0
  import -window "$screen" "$KVONDACI_SHOTS_DIR/$1.png" && note "screenshot in $KVONDACI_SHOTS_DIR/$1.png"
}

# The window where it was at its size, and the whole scene in it at the window's own scale: the
# crosshair under the pointer at the scene's far corner too, the time text running at its place.
# SDL takes the screen's size as granted: a scene placed for that size is a magnified corner.
is_whole_window() {
  local missed
  is_windowed || fail "$1 moved or sized the window: $(game_box), not ${windowed[*]}"
  missed=$(crosshair_follows_blocks "$window" "$window_scale" "200 150 0" \
    "$((kSceneWidth - 20)) $((kSceneHeight - 20)) $((window_scale - 1))") ||
    fail "after $1 the crosshair is not under the pointer at $missed: the scene is not the window's"
  time_text_changes "$window" 3 "$window_scale" ||
    fail "after $1 the time text does not run at its place in the window"
}

if [[ $mode == x11-refused ]]; then
  keep_screen "fullscreen-$mode-before"
  xdotool key F11
  sleep 1
  is_whole_window F11
  keep_screen "fullscreen-$mode"
  note "F11, refused: the window stays ${windowed[*]}, the whole scene in it at scale $window_scale"
  xdotool key F11
  sleep 1
  is_whole_window "F11 again"
  keep_screen "fullscreen-$mode-after"
  note "F11 again: the window is as it was"
  xdotool key Escape
  expect_exit "$game_pid" 10 0 "after Esc"
  game_pid=""
  exit 0
fi

keep_screen "fullscreen-$mode-before"
enter_fullscreen F11
check_crosshair_in_fullscreen
check_shots_in_fullscreen
check_focus_in_fullscreen
keep_screenshot "fullscreen-$mode"
leave_fullscreen F11
keep_screen "fullscreen-$mode-after"

enter_fullscreen alt+Return
# On Wayland the block-by-block checks ran once, after F11.
[[ $mode == wayland ]] || check_crosshair_again Alt+Enter
leave_fullscreen alt+Return

enter_fullscreen F11
xdotool key Escape
expect_exit "$game_pid" 10 0 "after Esc in fullscreen"
game_pid=""
note "Esc in fullscreen ends the program with exit code 0"
