#!/usr/bin/env bash
# End-to-end test of the Windows program at a display scale, under Wine and Xvfb: with the
# desktop's LogPixels set to DPI, the client area is 613 s × 360 s for s = DPI / 96 rounded down
# (capped so that it fits the screen), every scene pixel an s × s block, the crosshair under the
# pointer and a click's mark at the scene spot it would have at 96 dpi.
#
#   wine_dpi_test.sh KVONDACI.EXE CASE
#
# CASE: 96, 120, 144, 192 or 288 (that many dpi on a 2560 × 1440 screen: s = 1, 1, 1, 2, 3), or
# 288-small (288 dpi on a 1600 × 1200 screen: s = 2, as 3 would not fit), or change (with
# KVONDACI.EXE kvondaci-dpi-change.exe: at 96 dpi, then told by WM_DPICHANGED that the window
# is on a monitor of 192 dpi at (100, 60), then of 96 dpi at (2400, 1300), past the screen's
# corner: s = 1, 2, 1, the window where Windows suggests and kept on the screen).
# KVONDACI_WINE_SCREENSHOT=FILE.png keeps a picture of the window and its surroundings.
# Its own Xvfb on a free display and its own copy of a cached Wine prefix; nothing is left behind.
set -uo pipefail
# shellcheck source=tests/e2e/harness.sh
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/harness.sh"

readonly game_exe=$1
readonly case_name=${2:-}
readonly kTimeLimit=60
readonly kSceneWidth=613
readonly kSceneHeight=360
readonly kMarkSize=7               # a shot mark: a black 7 × 7 disc whose top-left is the cursor
readonly kParking=(560 300)        # scene position where the pointer waits
readonly kSceneColoursAtLeast=1000 # a window without the scene has a handful

case "$case_name" in
  96 | 120 | 144 | 192 | 288) dpi=$case_name screen_size=2560x1440 scale=$((case_name / 96)) ;;
  288-small) dpi=288 screen_size=1600x1200 scale=2 ;;
  change) dpi=96 screen_size=2560x1440 scale=1 ;;
  *) echo "FAIL: unknown case '$case_name'" >&2; exit 1 ;;
esac
readonly dpi screen_size

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/windows/wine_prefix.sh
source "$here/wine_prefix.sh"

wine_run_begin "$kTimeLimit"
origin_x=0 origin_y=0 width=0 height=0

fail() {
  echo "FAIL (wine $case_name dpi): $*" >&2
  save_failure_screen "kvondaci-wine-dpi-$case_name-failure" "$xvfb_pid"
  show_log "the program's standard error" "$work/game.err"
  exit 1
}

note() { echo "ok (wine $case_name dpi): $*"; }

# The window's client area on the screen.
read_client_area() {
  read -r origin_x origin_y width height < <(window_geometry "$window")
}

# RRGGBB of the scene pixel (x, y): the top-left physical pixel of its block, or with $3 = 1 the
# bottom-right one.
scene_pixel() {
  local corner=$((${3:-0} * (scale - 1)))
  pixel "$window" $(($1 * scale + corner)) $(($2 * scale + corner))
}

# The pointer on the last physical pixel of a scene pixel's block.
pointer_at_scene() { pointer_at "$window" $(($1 * scale + scale - 1)) $(($2 * scale + scale - 1)); }

# The scene shows, and every scene pixel is one block: one sample of each block, enlarged again,
# is the picture itself.
blocks_are_whole() {
  import -window root -crop "${width}x${height}+${origin_x}+${origin_y}" +repage "$work/shot.png" ||
    return 1
  local colours differing
  colours=$(convert "$work/shot.png" -format '%k' info:)
  ((colours >= kSceneColoursAtLeast)) || { echo "  only $colours colours: no scene" >&2; return 1; }
  ((scale == 1)) && return 0
  convert "$work/shot.png" -sample "${kSceneWidth}x${kSceneHeight}!" -sample "${width}x${height}!" \
    "$work/blocks.png"
  differing=$(compare -metric AE "$work/shot.png" "$work/blocks.png" null: 2>&1)
  [[ $differing == 0 ]] || { echo "  $differing pixels differ from their block" >&2; return 1; }
}

for tool in Xvfb xdotool xwininfo import convert compare; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/windows.sh installs it)"
done
[[ -f $game_exe ]] || fail "no program at $game_exe"
wine_prefix_setup "$work" || fail "no Wine prefix"
# The desktop's scale as Windows' display settings write it (96 is 100 %, 192 is 200 %).
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1 ||
  fail "cannot set LogPixels to $dpi"
wineserver -w
start_xvfb_on "$work" "${screen_size}x24" || fail "no X server"
xvfb_pid=$!
export SDL_AUDIODRIVER=dummy
# Read by kvondaci-dpi-change.exe; Wine maps the Unix path through drive Z:.
export KVONDACI_TEST_DPI_REQUEST=$work/dpi-request
readonly request=$KVONDACI_TEST_DPI_REQUEST
wine_start_game "$game_exe"
IFS=x read -r screen_width screen_height <<<"$screen_size"
readonly screen_width screen_height

# The client area for the scale, on the screen.
check_client_area() {
  read_client_area
  ((width == kSceneWidth * scale && height == kSceneHeight * scale)) ||
    fail "client area is ${width}x${height}, not $((kSceneWidth * scale))x$((kSceneHeight * scale))"
  ((origin_x >= 0 && origin_y >= 0 && origin_x + width <= screen_width &&
    origin_y + height <= screen_height)) ||
    fail "the client area at ($origin_x, $origin_y) does not lie on the $screen_size screen"
  note "client area ${width}x${height} at ($origin_x, $origin_y): scale $scale"
}

# The scene in blocks, the crosshair and a shot at scene ($1, $2) on the wall, where no mark is yet.
check_scene() {
  local shot_x=$1 shot_y=$2 spot sx sy inside px py
  # The crosshair on the wall, where the scene is still; three shots, since a frame may change
  # between the two reads of one.
  pointer_at_scene 200 60
  sleep 0.3
  wait_for 15 blocks_are_whole || fail "the window shows no scene, or not in whole ${scale}x${scale} blocks"
  if [[ -n ${KVONDACI_WINE_SCREENSHOT:-} ]]; then
    import -window root -crop "$((width + 80))x$((height + 80))+$((origin_x - 40))+$((origin_y - 40))" \
      +repage "$KVONDACI_WINE_SCREENSHOT" && note "screenshot in $KVONDACI_WINE_SCREENSHOT"
  fi
  note "the scene shows, every scene pixel one ${scale}x${scale} block"

  # The first and the last physical pixel of a block: the scene position is the pointer divided
  # by the scale, rounded down.
  local missed
  missed=$(crosshair_follows_blocks "$window" "$scale" "200 150 0" "301 201 $((scale - 1))") ||
    fail "the crosshair's red dot is not under the pointer at $missed"
  note "the crosshair is under the pointer divided by $scale"

  # The mark covers scene pixels shot_x to shot_x + 6 on the row through its centre.
  local centre_x=$((shot_x + kMarkSize / 2)) centre_y=$((shot_y + kMarkSize / 2))
  pointer_at_scene "${kParking[@]}"
  sleep 0.2
  [[ $(scene_pixel $centre_x $centre_y) != 000000 ]] || fail "the spot was black before the shot"
  pointer_at_scene "$shot_x" "$shot_y"
  sleep 0.3
  xdotool click 1
  pointer_at_scene "${kParking[@]}"
  mark_is_there() {
    local x
    for x in "$shot_x" "$centre_x" $((shot_x + kMarkSize - 1)); do
      [[ $(scene_pixel "$x" $centre_y) == 000000 && $(scene_pixel "$x" $centre_y 1) == 000000 ]] || return 1
    done
  }
  wait_for 3 mark_is_there ||
    fail "no shot mark at scene ($shot_x, $shot_y) to ($((shot_x + kMarkSize - 1)), $centre_y)"
  note "a click leaves its mark at scene ($shot_x, $shot_y), as at 96 dpi"
}

request_gone() { [[ ! -e $request ]]; }
client_is() {
  read_client_area
  ((width == $1 && height == $2))
}

# The window told by WM_DPICHANGED that it is now at $1 dpi, with the suggested rectangle's corner
# at ($2, $3): it takes scale $4.
change_dpi() {
  printf '%s %s %s\n' "$1" "$2" "$3" >"$request.part" && mv "$request.part" "$request"
  wait_for 10 request_gone || fail "WM_DPICHANGED for $1 dpi was not handled"
  scale=$4
  wait_for 5 client_is $((kSceneWidth * scale)) $((kSceneHeight * scale))
  note "WM_DPICHANGED for $1 dpi at ($2, $3)"
  check_client_area
}

check_client_area
if [[ $case_name != change ]]; then
  check_scene 290 40
else
  # The shots go left along the wall, each where no mark is yet.
  check_scene 290 40
  change_dpi 192 100 60 2
  # The client area lies inside the frame whose outer corner Windows suggested.
  ((origin_x >= 100 && origin_x < 100 + 40 && origin_y >= 60 && origin_y < 60 + 120)) ||
    fail "the frame is not at the suggested (100, 60)"
  check_scene 230 40
  change_dpi 96 2400 1300 1
  ((origin_x + width > screen_width - 40 && origin_y + height > screen_height - 40)) ||
    fail "the window was not kept at the screen's corner, as near to (2400, 1300) as it fits"
  check_scene 170 40
fi

wine_escape_ends
