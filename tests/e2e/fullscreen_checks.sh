# shellcheck shell=bash
# The sourcing script sets screen, window, scale and work, harness.sh kTimeTextArea.
# shellcheck disable=SC2154
# Sourced by the fullscreen tests (fullscreen_test.sh natively, tests/windows/ under Wine), over
# harness.sh: the checks of one fullscreen, on a screen of its own, after the script has set
#
#   screen  the window whose client area is the monitor: root on X11, weston's output window
#   window  the game's window            scale  the expected whole scale s
#   work    the run's folder             fail   and note, the script's own
#
# and called fullscreen_at. The scene's corner on the screen is (left, top), centred.

readonly kSceneWidth=613
readonly kSceneHeight=360
readonly kMarkSize=7              # a shot mark: a black 7 × 7 disc whose top-left is the cursor
readonly kParking=(560 300)       # scene position where the pointer waits
readonly kShotSpot=(290 40)       # on the wall, above every walker
readonly kBorderShotRow=100       # a row of wall at the scene's left edge, left of the bin
readonly kSceneColoursAtLeast=1000

# Sets screen_width, screen_height, left and top for the screen and the scale.
fullscreen_at() {
  read -r _ _ screen_width screen_height < <(window_geometry "$screen") || fail "no screen geometry"
  left=$(((screen_width - kSceneWidth * scale) / 2))
  top=$(((screen_height - kSceneHeight * scale) / 2))
}

# The screen pixel of scene pixel (x, y): the top-left of its block, or with $3 = 1 the bottom
# right.
scene_pixel() {
  local corner=$((${3:-0} * (scale - 1)))
  pixel "$screen" $((left + $1 * scale + corner)) $((top + $2 * scale + corner))
}

scene_pointer() { pointer_at "$screen" $((left + $1 * scale + ${3:-0})) $((top + $2 * scale + ${3:-0})); }

# The whole screen: the scene in whole s × s blocks at (left, top), black all around it. One
# sample of each block, enlarged again, is the scene itself.
fills_screen_in_blocks() {
  import -window "$screen" "$work/screen.png" 2>/dev/null || return 1
  local w=$((kSceneWidth * scale)) h=$((kSceneHeight * scale)) colours differing border
  convert "$work/screen.png" -crop "${w}x${h}+${left}+${top}" +repage "$work/scene.png" || return 1
  colours=$(convert "$work/scene.png" -format '%k' info:)
  ((colours >= kSceneColoursAtLeast)) || { echo "  only $colours colours: no scene" >&2; return 1; }
  convert "$work/scene.png" -sample "${kSceneWidth}x${kSceneHeight}!" -sample "${w}x${h}!" "$work/blocks.png"
  differing=$(compare -metric AE "$work/scene.png" "$work/blocks.png" null: 2>&1)
  [[ $differing == 0 ]] || { echo "  $differing pixels differ from their block" >&2; return 1; }
  # The scene's rectangle painted black leaves a black screen: the border is all black.
  border=$(convert "$work/screen.png" -fill black -draw "rectangle $left,$top $((left + w - 1)),$((top + h - 1))" \
    -format '%[fx:maxima]' info:)
  [[ $border == 0 ]] || { echo "  the border around the scene is not black" >&2; return 1; }
}

# Once KEY has made the window cover the screen, the scene fills it in whole blocks, the pointer
# on the last pixel of one.
check_fills_screen() {
  scene_pointer 200 60 $((scale - 1))
  sleep 0.3
  wait_for 15 fills_screen_in_blocks ||
    fail "after $1 the screen is not the scene in whole ${scale}x${scale} blocks at ($left, $top) on black"
  note "$1: the scene fills the ${screen_width}x${screen_height} screen at s = $scale, at ($left, $top), in whole blocks, on black"
}

# The crosshair under the pointer block by block: the first and the last pixel of a block, a
# block at the scene's far corner; on the black beside the scene the crosshair stays at its edge.
check_crosshair_in_fullscreen() {
  local missed far_x=$((kSceneWidth - 20)) far_y=$((kSceneHeight - 20))
  missed=$(crosshair_follows_blocks "$screen" "$scale" "+$left+$top" "200 150 0" \
    "201 151 $((scale - 1))" "$far_x $far_y $((scale - 1))") ||
    fail "the crosshair's red dot is not under the pointer at $missed"
  note "the crosshair's shot point is the pointer less ($left, $top), divided by $scale"
  if ((left > 0)); then
    pointer_at "$screen" $((left / 2)) $((top + 150 * scale))
    wait_for 3 is_red_dot_at "$screen" 0 150 "$scale" "$left" "$top" ||
      fail "with the pointer on the black left of the scene the crosshair is not at its edge"
    note "with the pointer on the black border the crosshair stays at the scene's edge"
  fi
}

# After a second way in (Alt+Enter), the crosshair is under the pointer at the last pixel of a
# block again.
check_crosshair_again() {
  local missed
  missed=$(crosshair_follows_blocks "$screen" "$scale" "+$left+$top" "300 200 $((scale - 1))") ||
    fail "after $1 the crosshair's red dot is not under the pointer at $missed"
}

mark_at() {
  local x y=$(($2 + kMarkSize / 2))
  for x in $1 $(($1 + kMarkSize / 2)) $(($1 + kMarkSize - 1)); do
    [[ $(scene_pixel "$x" "$y") == 000000 && $(scene_pixel "$x" "$y" 1) == 000000 ]] || return 1
  done
}

# A click's mark lands at its scene spot; a click on the black beside the scene leaves none
# where the crosshair held at the edge would have put it.
check_shots_in_fullscreen() {
  local x=${kShotSpot[0]} y=${kShotSpot[1]} row=$kBorderShotRow
  scene_pointer "${kParking[@]}"
  sleep 0.2
  ! mark_at "$x" "$y" || fail "the spot was black before the shot"
  ! mark_at 0 "$row" || fail "the border shot's spot was black before it"
  scene_pointer "$x" "$y" $((scale - 1))
  sleep 0.3
  xdotool click 1
  scene_pointer "${kParking[@]}"
  wait_for 3 mark_at "$x" "$y" || fail "no shot mark at scene ($x, $y) after a click there"
  note "a click leaves its mark at scene ($x, $y)"
  if ((left > 0)); then
    pointer_at "$screen" $((left / 2)) $((top + row * scale))
    sleep 0.3
    xdotool click 1
    scene_pointer "${kParking[@]}"
    sleep 1
    ! mark_at 0 "$row" || fail "a click on the black border left a mark at scene (0, $row)"
    note "a click on the black border leaves no mark"
  fi
}

# The time text ("Čas: NN") of the enlarged scene changes within $1 seconds: the frames run.
scene_time_text() {
  area_sum "$screen" $((left + kTimeTextArea[0] * scale)) $((top + kTimeTextArea[1] * scale)) \
    $((kTimeTextArea[2] * scale)) $((kTimeTextArea[3] * scale))
}
scene_time_text_differs_from() { [[ $(scene_time_text) != "$1" ]]; }
scene_time_text_changes() {
  local before
  before=$(scene_time_text)
  wait_for "$1" scene_time_text_differs_from "$before"
}

# The screen as the player sees it, with the crosshair at scene (200, 150) and the mark at the
# shot spot, into KVONDACI_SHOTS_DIR when that is set.
keep_screenshot() {
  [[ -n ${KVONDACI_SHOTS_DIR:-} ]] || return 0
  scene_pointer 200 150 $((scale / 2))
  sleep 0.4
  import -window "$screen" "$KVONDACI_SHOTS_DIR/$1.png" && note "screenshot in $KVONDACI_SHOTS_DIR/$1.png"
}
