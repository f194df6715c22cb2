#!/usr/bin/env bash
# End-to-end test of the sound mix of the real program under Xvfb, on SDL's disk audio driver:
# Enter held for 2 s (a new game, seven shimmers, at every key repeat) and then a shot every frame
# across the street for 2 s give no sample at full scale, and a lone gunshot afterwards is still
# loud (-3 dBFS or more).
#
#   mix_test.sh KVONDACI [KEEP_DIR]
#
# With KEEP_DIR the capture is kept there as mix.raw, with mix.format naming its sample type.
# The disk driver writes the mixer's own format with no header: 16-bit or float samples, told
# apart by their values.
# Each run starts its own Xvfb on a free display and leaves nothing behind on any path.
set -uo pipefail
# shellcheck source=tests/e2e/harness.sh
source "$(dirname "${BASH_SOURCE[0]}")/harness.sh"

readonly game_bin=$1
readonly keep_dir=${2:-}
readonly kTimeLimit=30
readonly kRate=44100
readonly kChannels=2
readonly kHoldSeconds=2
readonly kKeyRepeatDelayMs=250 # X's key repeat: the first repeat after 250 ms, then 30 a second
readonly kKeyRepeatRate=30
readonly kShots=50             # one a frame (40 ms) for 2 s
readonly kFrameSeconds=0.04
readonly kStreetTop=120        # the walkers' rows lie between these client rows
readonly kStreetBottom=340
readonly kStreetLeft=10
readonly kStreetRight=600
readonly kWall=(300 40)        # above the rows: a shot there hits nobody
readonly kSettleSeconds=2.5    # the last shimmer (1.4 s) and death cry have ended by then
readonly kLoneShotMinDb=-3
# A lone sound stands apart from what came before by this much silence (below -80 dBFS).
readonly kGapSeconds=0.5
readonly kSilentBelow=0.0001

# The disk driver's own lines on standard error say nothing of a failure.
e2e_begin mix "$kTimeLimit" 'disk i/o audio driver\|Writing to file'

start_xvfb() {
  e2e_start_xvfb
  if ! xset r on || ! xset r rate "$kKeyRepeatDelayMs" "$kKeyRepeatRate"; then
    fail "cannot set the key repeat"
  fi
}

# One xdotool run for all the shots, so that they come a frame apart and not a process start
# apart: left to right across the street, zig-zagging over its rows. Each is a press and a
# release: xdotool's click waits 100 ms after each.
shots_across_street() {
  local origin_x origin_y args=() k x y
  read -r origin_x origin_y _ < <(window_geometry "$window")
  for ((k = 0; k < kShots; ++k)); do
    x=$((kStreetLeft + (kStreetRight - kStreetLeft) * k / (kShots - 1)))
    y=$(((kStreetBottom - kStreetTop) * (k % 10) / 10))
    ((k % 2 == 0)) && y=$((kStreetTop + y)) || y=$((kStreetBottom - y))
    args+=(mousemove "$((origin_x + x))" "$((origin_y + y))" mousedown 1 mouseup 1
      sleep "$kFrameSeconds")
  done
  xdotool "${args[@]}"
}

play() {
  export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw"
  local started=$SECONDS
  "$game_bin" 2>"$work/game.err" &
  game_pid=$!
  window=$(wait_for 15 find_window) || fail "no window of class kvondaci appeared"
  focus "$window" || fail "cannot give the window the focus"
  pointer_at "$window" "${kWall[@]}"
  xdotool keydown Return
  sleep "$kHoldSeconds"
  xdotool keyup Return
  shots_across_street
  note "Enter held ${kHoldSeconds} s, then $kShots shots a frame apart"
  sleep "$kSettleSeconds"
  pointer_at "$window" "${kWall[@]}"
  sleep 0.2
  xdotool click 1
  sleep 1
  xdotool key Escape
  expect_exit "$game_pid" 10 0 "after Esc"
  game_pid=""
  ((SECONDS - started < kTimeLimit)) || fail "the run took too long"
}

# 16-bit or float. Read as floats, a float capture of the limited mix lies within +-2; a loud
# 16-bit capture never does, as every right-channel sample from 16384 up makes the float of its
# frame 2 or more.
capture_format() {
  od -An -v -w8 -t f4 "$work/audio.raw" | awk '
    { for (i = 1; i <= NF; ++i) if ($i !~ /^-?[0-9.e+-]+$/ || $i + 0 > 2 || $i + 0 < -2) { print "s16"; exit } }
    END { if (NR > 0) print "f32" }' | head -n1
}

# Prints: samples, samples at full scale, peak of the whole run and of the last sound standing
# apart (both in dBFS).
analyse() {
  local format=$1 od_type full_scale scale
  if [[ $format == s16 ]]; then
    od_type=d2 full_scale=32767 scale=32768
  else
    od_type=f4 full_scale=1 scale=1
  fi
  od -An -v -w4 -t "$od_type" "$work/audio.raw" |
    awk -v fs="$full_scale" -v sc="$scale" -v gap=$((kRate * kChannels)) -v gs="$kGapSeconds" \
      -v quiet="$kSilentBelow" '
      function db(x) { return x > 0 ? 20 * log(x) / log(10) : -999 }
      BEGIN { last = -1e18 }
      {
        for (i = 1; i <= NF; ++i) {
          v = $i + 0; a = v < 0 ? -v : v
          ++n
          if (v >= fs || v <= -fs - (sc > 1 ? 1 : 0)) ++full
          a /= sc
          if (a > peak) peak = a
          if (a > quiet) {
            if (n - last > gap * gs) seg = 0
            if (a > seg) seg = a
            last = n
          }
        }
      }
      END { printf "%d %d %.2f %.2f\n", n, full, db(peak), db(seg) }'
}

[[ -x "$game_bin" ]] || fail "no program at $game_bin"
e2e_needs xdotool xwininfo xset od awk
start_xvfb
play
format=$(capture_format)
[[ $format == s16 || $format == f32 ]] || fail "the capture is empty"
if [[ -n "$keep_dir" ]]; then
  cp "$work/audio.raw" "$keep_dir/mix.raw" && echo "$format" >"$keep_dir/mix.format"
fi
read -r samples full peak lone < <(analyse "$format")
note "captured $samples samples, $format, ${kRate} Hz, ${kChannels} channels: peak $peak dBFS"
((samples > kRate * kChannels * 5)) || fail "the capture holds only $samples samples"
((full == 0)) || fail "$full samples at full scale"
note "no sample at full scale"
awk -v l="$lone" -v m="$kLoneShotMinDb" 'BEGIN { exit !(l >= m) }' ||
  fail "the lone gunshot peaks at $lone dBFS, below $kLoneShotMinDb dBFS"
note "the lone gunshot peaks at $lone dBFS"
