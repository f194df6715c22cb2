#!/usr/bin/env bash
# The main thread's CPU of two builds of the game and of the bare SDL presenter
# (bench/bare_present.cpp) at the same time, each on its own 1920 × 1080 Xvfb with openbox, read
# over the same 10 s windows: the load of a shared machine then weighs on all three alike, where
# measure_fullscreen.sh's runs one after the other swing with it.
#
#   scripts/measure_side_by_side.sh BEFORE_DIR AFTER_DIR [ROUNDS]     (default 5 rounds)
#
# Each DIR is a build folder (or a copy of its window/kvondaci and bench/kvondaci-bare-present);
# the bare program is AFTER_DIR's. First in the 613 × 360 window, then with the games switched to
# fullscreen with F11 (s = 3) and the bare program in desktop fullscreen. Each round prints the
# three figures, in per cent of one core, and each game's ratio to the bare program. Not part of
# CI; docs/PERFORMANCE.md shows its figures.
set -uo pipefail
# shellcheck source=tests/e2e/harness.sh
source "$(dirname "$0")/../tests/e2e/harness.sh"

die() {
  echo "measure_side_by_side.sh: $*" >&2
  exit 1
}

(($# >= 2)) || die "usage: $0 BEFORE_DIR AFTER_DIR [ROUNDS]"
readonly before_bin=$1/window/kvondaci after_bin=$2/window/kvondaci
readonly bare_bin=$2/bench/kvondaci-bare-present rounds=${3:-5}
readonly kMeasureSeconds=10 kSettleSeconds=2 kScreen=1920x1080x24
for tool in Xvfb openbox xdotool xwininfo awk; do
  command -v "$tool" >/dev/null || die "$tool is missing (scripts/setup.sh installs it)"
done
for bin in "$before_bin" "$after_bin" "$bare_bin"; do [[ -x $bin ]] || die "$bin is missing"; done

work=$(mktemp -d)
servers=() programs=()
cleanup() {
  stop_processes "${programs[@]}" "${servers[@]}"
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 2' INT TERM

covers_screen() { [[ $(window_geometry "$1") == "0 0 1920 1080" ]]; }

# Starts PROGRAM on a server of its own (window class CLASS; "fullscreen" switches it there) and
# puts its pid in started_pid.
start_on_own_server() {
  local n=$1 class=$2 fullscreen=$3 program=$4 window
  mkdir -p "$work/$n"
  start_xvfb_on "$work/$n" "$kScreen" || die "no X server"
  servers+=($!)
  openbox --sm-disable >/dev/null 2>&1 &
  servers+=($!)
  wait_for 10 harness_wm_running || die "openbox did not start"
  local args=()
  [[ $fullscreen == fullscreen && $class != kvondaci ]] && args=(--fullscreen)
  "$program" "${args[@]}" 2>>"$work/err" &
  started_pid=$!
  programs+=("$started_pid")
  window=$(wait_for 15 find_window "$class") || die "no window of $program"
  focus "$window" || die "cannot focus the window of $program"
  if [[ $fullscreen == fullscreen && $class == kvondaci ]]; then
    xdotool key F11
    wait_for 10 covers_screen "$window" || die "$program did not go fullscreen"
  fi
  pointer_at "$window" 300 60
}

run_time() { awk '{print $1}' "/proc/$1/task/$1/schedstat"; }

# The three programs side by side, `rounds` readings.
measure() {
  local where=$1 pids=() started_pid
  start_on_own_server 0 kvondaci "$where" "$before_bin" && pids+=("$started_pid")
  start_on_own_server 1 kvondaci "$where" "$after_bin" && pids+=("$started_pid")
  start_on_own_server 2 kvondaci-bare-present "$where" "$bare_bin" && pids+=("$started_pid")
  sleep "$kSettleSeconds"
  local round pid t0 t1 start=() cpu=()
  for ((round = 1; round <= rounds; ++round)); do
    start=() cpu=()
    for pid in "${pids[@]}"; do start+=("$(run_time "$pid")"); done
    t0=$(date +%s%N)
    sleep "$kMeasureSeconds"
    t1=$(date +%s%N)
    for i in 0 1 2; do
      cpu+=("$(awk -v a="${start[$i]}" -v b="$(run_time "${pids[$i]}")" -v c="$t0" -v d="$t1" \
        'BEGIN { printf "%.3f", 100 * (b - a) / (d - c) }')")
    done
    awk -v w="$where" -v b="${cpu[0]}" -v a="${cpu[1]}" -v r="${cpu[2]}" 'BEGIN {
      printf "  %-10s before %s, after %s, bare %s %%   before / bare %.2f, after / bare %.2f\n",
        w, b, a, r, b / r, a / r }'
  done
  stop_processes "${programs[@]}" "${servers[@]}"
  programs=() servers=()
}

export SDL_AUDIODRIVER=dummy
unset GDK_SCALE
echo "Machine: $(sed -n 's/^model name\s*: //p' /proc/cpuinfo | head -n1), $(nproc) cores; $(uname -sr)"
echo "Main thread, % of one core over $kMeasureSeconds s, the three at once:"
measure window
measure fullscreen
