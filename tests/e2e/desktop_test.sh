#!/usr/bin/env bash
# End-to-end test of the window on today's X11 desktops, under Xvfb: on a high-DPI screen the
# client area is 613 s × 360 s, every scene pixel an s × s block, the crosshair and the shots at
# the pointer divided by s, so at the same game positions as at scale 1; on a 30-bit screen the
# scene shows without an error box.
#
#   desktop_test.sh KVONDACI MODE
#
# MODE: xft-dpi (Xft.dpi 192 set with xrdb on a 3840 × 2160 screen: s = 2), fit (GDK_SCALE=3 over
# Xft.dpi 96 on a 1400 × 1000 screen: s = 2, as 3 would not fit, and the window moved left to
# stay on the screen), depth-30 (a 1280 × 1024 screen of 30 bits a pixel, s = 1, drawn through
# OpenGL), depth-30-scaled (the same with Xft.dpi 192: the renderer's own s × s blocks), depth-16
# (Xft.dpi 192 on a 16-bit screen: s = 2 through a conversion of the pixels), frame-at-edge
# (openbox gives the window a frame; Xft.dpi 192 on a 1300 × 800 screen: s = 2, the designed
# position past the right and the bottom edge, so the whole frame is moved in to touch both).
# Each run starts its own Xvfb on a free display and leaves nothing behind on any path.
set -uo pipefail
# shellcheck source=tests/e2e/harness.sh
source "$(dirname "${BASH_SOURCE[0]}")/harness.sh"

readonly game_bin=$1
readonly mode=$2
readonly kTimeLimit=40
readonly kSceneWidth=613
readonly kSceneHeight=360
readonly kMarkSize=7           # a shot mark: a black 7 × 7 disc whose top-left is the cursor
readonly kParking=(560 300)    # scene position where the pointer waits

readonly kSceneColoursAtLeast=1000  # a window without the scene has a handful
depth=24
framed=""  # a window manager draws frames
case "$mode" in
  xft-dpi)
    screen=3840x2160 resources="Xft.dpi: 192" gdk_scale="" scale=2 left=388 top=216 ;;
  fit)
    screen=1400x1000 resources="Xft.dpi: 96" gdk_scale=3 scale=2 left=174 top=216 ;;
  depth-30)
    screen=1280x1024 resources="" gdk_scale="" scale=1 left=194 top=108 depth=30 ;;
  depth-30-scaled)
    screen=3840x2160 resources="Xft.dpi: 192" gdk_scale="" scale=2 left=388 top=216 depth=30 ;;
  depth-16)
    screen=3840x2160 resources="Xft.dpi: 192" gdk_scale="" scale=2 left=388 top=216 depth=16 ;;
  frame-at-edge)
    # left and top follow from the frame openbox draws.
    screen=1300x800 resources="Xft.dpi: 192" gdk_scale="" scale=2 left="" top="" framed=1 ;;
  *) echo "FAIL: unknown mode $mode" >&2; exit 1 ;;
esac

e2e_begin "desktop $mode" "$kTimeLimit"
e2e_needs Xvfb xrdb xdotool xwininfo import convert compare
[[ -x "$game_bin" ]] || fail "no program at $game_bin"

# The server keeps the resource database when its last client (xrdb) leaves: the harness starts
# it with -noreset.
e2e_start_xvfb "${screen}x${depth}"
if [[ -n "$resources" ]]; then
  printf '%s\n' "$resources" | xrdb -nocpp -merge || fail "xrdb could not set $resources"
fi

export SDL_AUDIODRIVER=dummy
if [[ -n "$gdk_scale" ]]; then export GDK_SCALE=$gdk_scale; else unset GDK_SCALE; fi
unset WAYLAND_DISPLAY SDL_VIDEODRIVER
# A 30-bit screen is drawn through OpenGL (Mesa's llvmpipe without a GPU), which under the
# sanitizers leaves allocations of its own at exit, some in a library already unloaded, so that
# no suppression can name it; the leak check stays with the runs on the window surface, which
# take the same paths but for the renderer.
if [[ $mode == depth-30* && -n "${ASAN_OPTIONS:-}" ]]; then
  export ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0"
fi
[[ -n "$framed" ]] && e2e_start_openbox
KVONDACI_TRACE_STARTUP=1 "$game_bin" 2>"$work/game.err" &
game_pid=$!

window=$(wait_for 15 find_window) || fail "no window of class kvondaci appeared"
if [[ -n "$framed" ]]; then
  # "_NET_FRAME_EXTENTS(CARDINAL) = LEFT, RIGHT, TOP, BOTTOM", set once the frame is drawn.
  frame_extents() {
    xprop -id "$window" _NET_FRAME_EXTENTS | sed -n 's/.* = \([0-9]*\), \([0-9]*\), \([0-9]*\), \([0-9]*\)$/\1 \2 \3 \4/p' |
      grep .
  }
  read -r frame_left frame_right frame_top frame_bottom < <(wait_for 10 frame_extents) ||
    fail "openbox gave the window no frame"
  ((frame_top > 0)) || fail "the frame has no caption: $frame_left, $frame_right, $frame_top, $frame_bottom"
  read -r screen_width screen_height <<<"${screen/x/ }"
  # The frame ends at the screen's right and bottom edges: moved in as little as it must.
  left=$((screen_width - kSceneWidth * scale - frame_right))
  top=$((screen_height - kSceneHeight * scale - frame_bottom))
  # The window manager may move the window once more as it maps it: the place it ends at counts.
  placed() {
    local x y
    read -r x y _ < <(window_geometry "$window")
    [[ $x == "$left" && $y == "$top" ]]
  }
  wait_for 5 placed
  read -r origin_x origin_y _ < <(window_geometry "$window")
  ((origin_x - frame_left >= 0 && origin_y - frame_top >= 0 &&
    origin_x + kSceneWidth * scale + frame_right <= screen_width &&
    origin_y + kSceneHeight * scale + frame_bottom <= screen_height)) ||
    fail "the frame ($frame_left, $frame_right, $frame_top, $frame_bottom) around the client at ($origin_x, $origin_y) is not all on the ${screen} screen"
  note "the whole frame ($frame_left, $frame_right, $frame_top, $frame_bottom) is on the screen"
fi
read -r origin_x origin_y width height < <(window_geometry "$window")
((width == kSceneWidth * scale && height == kSceneHeight * scale)) ||
  fail "client area is ${width}x${height}, not $((kSceneWidth * scale))x$((kSceneHeight * scale))"
((origin_x == left && origin_y == top)) ||
  fail "window opened at ($origin_x, $origin_y), not ($left, $top)"
note "client area ${width}x${height} at ($origin_x, $origin_y) for scale $scale"
focus "$window" || fail "cannot give the window the focus"

# RRGGBB of the scene pixel (x, y): the top-left physical pixel of its block, or with $3 = 1
# the bottom-right one.
scene_pixel() {
  local corner=$((${3:-0} * (scale - 1)))
  pixel "$window" $(($1 * scale + corner)) $(($2 * scale + corner))
}

# The scene shows, and every scene pixel is one block: one sample of each block, enlarged again,
# is the shot itself.
blocks_are_whole() {
  import -window "$window" "$work/shot.png" || return 1
  local colours
  colours=$(convert "$work/shot.png" -format '%k' info:)
  ((colours >= kSceneColoursAtLeast)) || { echo "  only $colours colours: no scene" >&2; return 1; }
  convert "$work/shot.png" -sample "$((100 / scale))%" -sample "$((100 * scale))%" "$work/blocks.png"
  local differing
  differing=$(compare -metric AE "$work/shot.png" "$work/blocks.png" null: 2>&1)
  [[ $differing == 0 ]] || { echo "  $differing pixels differ from their block" >&2; return 1; }
}

# The crosshair on the wall, where the scene is still: a block test over it and the moving
# walkers; three shots, since a frame may change between the two reads of one shot.
pointer_at "$window" $((200 * scale + scale - 1)) $((60 * scale))
sleep 0.3
wait_for 15 blocks_are_whole || fail "the window shows no scene, or not in whole ${scale}x${scale} blocks"
cp "$work/shot.png" "${TMPDIR:-/tmp}/kvondaci-e2e-desktop-$mode.png" 2>/dev/null
# The drawing device's error would be in a box and on standard error when no box can show.
grep -q 'cannot be made' "$work/game.err" && fail "the drawing device did not start"
way=$(sed -n 's/.*first frame presented .*(\(.*\))/\1/p' "$work/game.err")
note "the scene shows, every scene pixel one ${scale}x${scale} block (${way:-way not reported})"

# The first and the last physical pixel of a block, and one pixel outside the window to the top
# left: the scene position is the offset divided by the scale, rounded down, also below zero.
missed=$(crosshair_follows_blocks "$window" "$scale" "200 150 0" "201 151 $((scale - 1))" \
  "-1 -1 $((scale - 1))") || fail "the crosshair's red dot is not under the pointer at $missed"
note "the crosshair's shot point is the pointer divided by $scale, rounded down"

# A shot at scene (290, 40), the spot the scale-1 run shoots at with the left button: its mark
# covers scene pixels 290 to 296 on row 43 and is centred on (293, 43).
readonly shot_x=290 shot_y=40
pointer_at "$window" $((kParking[0] * scale)) $((kParking[1] * scale))
sleep 0.2
centre_x=$((shot_x + kMarkSize / 2)) centre_y=$((shot_y + kMarkSize / 2))
[[ $(scene_pixel $centre_x $centre_y) != 000000 ]] || fail "the spot was black before the shot"
pointer_at "$window" $((shot_x * scale + scale - 1)) $((shot_y * scale + scale - 1))
sleep 0.3
xdotool click 1
pointer_at "$window" $((kParking[0] * scale)) $((kParking[1] * scale))
mark_is_there() {
  local x
  for x in $shot_x $centre_x $((shot_x + kMarkSize - 1)); do
    [[ $(scene_pixel "$x" $centre_y) == 000000 && $(scene_pixel "$x" $centre_y 1) == 000000 ]] || return 1
  done
}
wait_for 3 mark_is_there || fail "no shot mark at scene ($shot_x, $shot_y) to ($((shot_x + kMarkSize - 1)), $centre_y)"
note "a click leaves its mark at scene ($shot_x, $shot_y), as at scale 1"

xdotool key Escape
expect_exit "$game_pid" 10 0 "after Esc"
game_pid=""
note "Esc ends the program with exit code 0"
