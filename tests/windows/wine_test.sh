#!/usr/bin/env bash
# End-to-end test of the Windows program under Wine and Xvfb.
#
#   wine_test.sh KVONDACI.EXE [play|no-audio|handler-error]
#
# play (the default): the window's client area and title, a caption bar without buttons, the
# crosshair under the pointer, a shot's mark, sound captured to a file, and Esc ending the program
# with exit code 0. no-audio: with no sound device (Wine's sound drivers kept out), the game plays silent and says
# so in one line.
# handler-error (KVONDACI.EXE is kvondaci-faulty.exe, whose shot sound is
# missing): a press raises an error inside its handler; one error box comes, titled by the
# program file's name, closes with Return, and the game goes on.
#
# Its own Xvfb on a free display and its own copy of a cached Wine prefix; nothing is left behind.
set -uo pipefail
# shellcheck source=tests/e2e/harness.sh
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/harness.sh"

readonly game_exe=$1
readonly mode=${2:-play}
readonly kTimeLimit=60
readonly kClientWidth=613
readonly kClientHeight=360
readonly kParking=(560 300)        # where the pointer waits, away from every spot looked at
# The Motif hints Wine sets from the window style: flags, functions, decorations. Functions
# minimise 8 and maximise 16; decorations system menu 16, minimise 32 and maximise 64.
readonly kMotifFunctionButtons=$((8 | 16))
readonly kMotifDecorationButtons=$((16 | 32 | 64))

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/windows/wine_prefix.sh
source "$here/wine_prefix.sh"

wine_run_begin "$kTimeLimit"

fail() {
  echo "FAIL (wine $mode): $*" >&2
  save_failure_screen kvondaci-wine-failure "$xvfb_pid"
  show_log "the program's standard error" "$work/game.err"
  exit 1
}

note() { echo "ok (wine $mode): $*"; }

start_xvfb() {
  start_xvfb_on "$work" || fail "no X server"
  xvfb_pid=$!
}

check_window() {
  local width height
  read -r _ _ width height < <(window_geometry "$window")
  ((width == kClientWidth && height == kClientHeight)) ||
    fail "client area is ${width}x${height}, not ${kClientWidth}x${kClientHeight}"
  xprop -id "$window" _NET_WM_NAME | grep -q '= "Kvondáci"$' || fail "title is not Kvondáci"
  local hints functions decorations
  hints=$(xprop -id "$window" _MOTIF_WM_HINTS | sed -n 's/.*= *//p')
  IFS=', ' read -r _ functions decorations _ <<<"$hints"
  [[ -n ${decorations:-} ]] || fail "no Motif hints on the window"
  ((!(functions & kMotifFunctionButtons) && !(decorations & kMotifDecorationButtons))) ||
    fail "the caption bar has a system menu or buttons (Motif hints $hints)"
  note "client area ${width}x${height}, title Kvondáci, a caption bar without menu or buttons"
}

# Twice: the first change may be only the first frame over a window not yet drawn, and a
# window that shows its first frame alone does not run.
check_running() {
  time_text_changes "$window" 5 && time_text_changes "$window" 5 ||
    fail "the time text does not change"
  note "frames run"
}

check_crosshair() {
  local spot
  spot=$(crosshair_follows "$window" 3 "100 60" "300 250") ||
    fail "the crosshair's red dot is not at pointer ($spot) + 1"
  note "the crosshair follows the pointer"
}

readonly kShotSpot=(300 40)

shoot() {
  local x=${kShotSpot[0]} y=${kShotSpot[1]}
  pointer_at "$window" "${kParking[@]}"
  sleep 0.2
  ! is_black "$window" $((x + 3)) $((y + 3)) || fail "the spot ($x, $y) was black before the shot"
  pointer_at "$window" "$x" "$y"
  sleep 0.2
  xdotool click 1
  pointer_at "$window" "${kParking[@]}"
}

shot_mark_shows() { is_black "$window" $((kShotSpot[0] + 3)) $((kShotSpot[1] + 3)); }

check_shot() {
  shoot
  wait_for 3 shot_mark_shows || fail "no shot mark after a click"
  note "a click leaves a shot mark"
}

# The error boxes: top-level windows titled after the program file, without folder and ".exe".
box_title=$(error_box_title "$game_exe")
readonly box_title
error_boxes() { xdotool search --onlyvisible --name "^${box_title}\$" 2>/dev/null; }
one_error_box() { [[ $(error_boxes | wc -l) -eq 1 ]]; }
no_error_box() { [[ -z $(error_boxes) ]]; }

check_handler_error() {
  no_error_box || fail "an error box before the press"
  shoot
  wait_for 10 one_error_box || fail "no error box titled $box_title after the press"
  sleep 0.5
  one_error_box || fail "more than one error box after one press"
  local box
  box=$(error_boxes)
  timeout 10 xdotool windowfocus --sync "$box" 2>/dev/null
  sleep 0.5
  xdotool key Return
  wait_for 5 no_error_box || fail "the error box did not close with Return"
  note "one error box titled $box_title, closed with Return"
  ! shot_mark_shows || fail "the failed shot left a mark"
  # Frames run only while the window is active. Wine may leave the X focus on the window after
  # the box has gone without activating it; the focus goes to the root window and back, so that
  # the window gets a focus-in again.
  local _ root
  root=$(xwininfo -root | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p')
  for _ in 1 2 3; do
    timeout 10 xdotool windowfocus --sync "$window" 2>/dev/null
    sleep 0.3
    time_text_changes "$window" 3 && break
    xdotool windowfocus "$root" 2>/dev/null
    sleep 0.3
  done
  time_text_changes "$window" 3 || fail "the time text did not go on after the error box"
  note "the game goes on after the error"
}

check_audio() {
  local audible
  [[ -f $work/audio.raw ]] || fail "no audio was captured"
  audible=$(audible_bytes "$work/audio.raw")
  ((audible > 1000)) || fail "the captured audio is silent ($audible non-zero bytes)"
  note "captured audio is not silent ($audible non-zero bytes)"
}

[[ $mode == play || $mode == no-audio || $mode == handler-error ]] || fail "unknown mode $mode"
[[ -f $game_exe ]] || fail "no program at $game_exe"
for tool in Xvfb xdotool xwininfo xprop import; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/windows.sh installs it)"
done
wine_prefix_setup "$work" || fail "no Wine prefix"
start_xvfb
if [[ $mode == no-audio ]]; then
  # No sound device, as on a machine without a card: Wine's own sound drivers are kept out, so
  # that SDL finds no device through any of Windows' audio interfaces. (On such a machine Wine's
  # ALSA driver, left in, prints ALSA's own lines: they are Wine's, not the program's.)
  unset SDL_AUDIODRIVER
  export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winealsa.drv,winepulse.drv=d"
else
  # SDL's disk driver writes what it would play; Wine maps the Unix path through drive Z:.
  export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw"
fi
wine_start_game "$game_exe"
check_window
check_running
if [[ $mode == handler-error ]]; then
  check_handler_error
  wine_escape_ends
  exit 0
fi
check_crosshair
check_shot
if [[ -n ${KVONDACI_WINE_SCREENSHOT:-} ]]; then
  pointer_at "$window" 200 120
  sleep 0.3
  read -r origin_x origin_y _ < <(window_geometry "$window")
  import -window root -crop "$((kClientWidth + 40))x$((kClientHeight + 60))+$((origin_x - 20))+$((origin_y - 40))" \
    "$KVONDACI_WINE_SCREENSHOT" && note "screenshot in $KVONDACI_WINE_SCREENSHOT"
fi
wine_escape_ends
if [[ $mode == no-audio ]]; then
  [[ ! -e $work/audio.raw ]] || fail "sound was written without a sound device"
  note "plays without a sound device"
  [[ $(grep -c 'no sound device, the game plays silently' "$work/game.err") -eq 1 ]] ||
    fail "not one line saying the game plays silently: $(head -n 3 "$work/game.err")"
  note "standard error: $(head -n 1 "$work/game.err")"
else
  check_audio
fi
