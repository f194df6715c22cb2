#!/usr/bin/env bash
# Measures the main thread's CPU of the real program in fullscreen at s = 3 (a 1920 × 1080 Xvfb
# screen with openbox) and in its 613 × 360 window, each against the bare SDL program
# (bench/bare_present.cpp) presenting a frame of the same size every 40 ms, all four in one run
# on one X server.
#
#   scripts/measure_fullscreen.sh [BUILD_DIR]        (default: build)
#   KVONDACI_PROFILE_DIR=DIR scripts/measure_fullscreen.sh [BUILD_DIR]
#
# With KVONDACI_PROFILE_DIR, after each reading the main thread is also profiled for as long,
# first with perf (DIR/LABEL.perf.data: perf report -i it) and then with strace -c (the system
# calls it made, DIR/LABEL.strace), LABEL being game-fullscreen, bare-fullscreen, game-window
# or bare-window.
#
# Not part of CI; docs/PERFORMANCE.md shows its figures. CPU is the main thread's run time from
# /proc/PID/task/PID/schedstat over kMeasureSeconds, in per cent of one core.
set -uo pipefail
# shellcheck source=tests/e2e/harness.sh
source "$(dirname "$0")/../tests/e2e/harness.sh"

repo=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$repo/build}")
readonly repo build
readonly game_bin=$build/window/kvondaci
readonly bare_bin=$build/bench/kvondaci-bare-present
readonly kMeasureSeconds=10
readonly kSettleSeconds=2
readonly kScreen=1920x1080x24

work=$(mktemp -d)
xvfb_pid="" wm_pid="" pid=""

cleanup() {
  stop_processes "$pid" "$wm_pid" "$xvfb_pid"
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 2' INT TERM

die() {
  echo "measure_fullscreen.sh: $*" >&2
  exit 1
}

readonly profile_dir=${KVONDACI_PROFILE_DIR:-}
profilers=()
[[ -n $profile_dir ]] && profilers=(perf strace)
for tool in Xvfb openbox xdotool xwininfo xprop awk "${profilers[@]}"; do
  command -v "$tool" >/dev/null || die "$tool is missing (scripts/setup.sh installs it)"
done
[[ -x $game_bin && -x $bare_bin ]] || die "build $game_bin and $bare_bin first (cmake --build build)"

# Per cent of one core that thread $1 of process $1 ran over kMeasureSeconds.
main_thread_cpu() {
  local ns0 ns1 t0 t1
  ns0=$(awk '{print $1}' "/proc/$1/task/$1/schedstat") t0=$(date +%s%N)
  sleep "$kMeasureSeconds"
  ns1=$(awk '{print $1}' "/proc/$1/task/$1/schedstat") t1=$(date +%s%N)
  awk -v a="$ns0" -v b="$ns1" -v c="$t0" -v d="$t1" 'BEGIN { printf "%.2f", 100 * (b - a) / (d - c) }'
}

# perf and strace of thread $1 over kMeasureSeconds each, into $profile_dir/$2.*.
profile() {
  [[ -n $profile_dir ]] || return 0
  mkdir -p "$profile_dir"
  perf record -F 4000 -g -t "$1" -o "$profile_dir/$2.perf.data" -- sleep "$kMeasureSeconds" >/dev/null 2>&1
  timeout -s INT "$kMeasureSeconds" strace -c -p "$1" -o "$profile_dir/$2.strace" 2>/dev/null
}

covers_screen() { [[ $(window_geometry "$1") == "0 0 1920 1080" ]]; }

# Runs PROGRAM [ARG] until it has a window of CLASS, optionally switches it with F11, and
# prints the main thread's CPU (and profiles it under LABEL).
measure() {
  local label=$1 class=$2 f11=$3
  shift 3
  "$@" 2>>"$work/err" &
  pid=$!
  local window
  window=$(wait_for 15 find_window "$class") || die "no window of $*"
  focus "$window" || die "cannot focus the window of $*"
  if [[ $f11 == f11 ]]; then
    xdotool key F11
    wait_for 10 covers_screen "$window" || die "$* did not go fullscreen"
  fi
  pointer_at "$window" 300 60
  sleep "$kSettleSeconds"
  main_thread_cpu "$pid"
  profile "$pid" "$label"
  stop_processes "$pid"
  pid=""
}

start_xvfb_on "$work" "$kScreen" || die "no X server"
xvfb_pid=$!
openbox --sm-disable >/dev/null 2>&1 &
wm_pid=$!
wait_for 10 harness_wm_running || die "openbox did not start"
export SDL_AUDIODRIVER=dummy
unset GDK_SCALE

game_full=$(measure game-fullscreen kvondaci f11 "$game_bin")
bare_full=$(measure bare-fullscreen kvondaci-bare-present no "$bare_bin" --fullscreen)
game_window=$(measure game-window kvondaci no "$game_bin")
bare_window=$(measure bare-window kvondaci-bare-present no "$bare_bin")

echo "Machine: $(sed -n 's/^model name\s*: //p' /proc/cpuinfo | head -n1), $(nproc) cores; $(uname -sr)"
echo "Main thread, % of one core over $kMeasureSeconds s, on a ${kScreen%x*} Xvfb screen with openbox:"
printf '  fullscreen (s = 3, 1920 x 1080 frames): game %s, bare program %s\n' "$game_full" "$bare_full"
printf '  window (613 x 360 frames):              game %s, bare program %s\n' "$game_window" "$bare_window"
awk -v gf="$game_full" -v bf="$bare_full" -v gw="$game_window" -v bw="$bare_window" 'BEGIN {
  printf "  game / bare: fullscreen %.2f, window %.2f\n", gf / bf, gw / bw }'
