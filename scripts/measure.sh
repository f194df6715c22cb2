#!/usr/bin/env bash
# Measures the real program under Xvfb: CPU focused and unfocused, resident memory, time to the
# first frame, and the audio path (device buffer; press -> event -> play -> mixer).
#
#   scripts/measure.sh [GAME_BINARY]        (default: build/window/kvondaci)
#
# Not part of CI; docs/PERFORMANCE.md shows its figures. It needs Xvfb, xdotool, xwininfo and
# xmessage (scripts/setup.sh installs them all) and the probe library built with the program.
# The sound device is SDL's dummy driver, which takes a buffer every buffer's length like a
# sound card, unless SDL_AUDIODRIVER says otherwise.
#
# How: a small probe library (tools/measure_probe.c), preloaded into the game, notes with the
# wall clock when the program was loaded, the first texture upload or window-surface update that
# holds a picture (the first frame), the audio device SDL opened, every mouse press SDL hands to the game, every play the game
# starts in SDL_mixer, and the start of the first mixer buffer after each play. The probe only
# watches; the program runs unchanged. CPU comes from /proc/PID/stat (utime + stime, in clock
# ticks) and, finer, from the threads' schedstat run times.
set -uo pipefail
# shellcheck source=tests/e2e/harness.sh
source "$(dirname "$0")/../tests/e2e/harness.sh"

repo=$(cd "$(dirname "$0")/.." && pwd)
game_bin=$(realpath "${1:-$repo/build/window/kvondaci}")
readonly repo game_bin
readonly kMeasureSeconds=10      # each CPU window
readonly kSettleSeconds=1        # after a focus change: SDL reports it after a short delay
readonly kStartSoundsSeconds=2   # the seven spawn sounds (1.4 s) are over by then
readonly kPresses=10
readonly kPressGapSeconds=0.7    # a gunshot lasts 0.63 s: each press starts from silence
readonly kClickAt="300 60"       # client point on the brick wall, above every walker

work=$(mktemp -d)
xvfb_pid=""
game_pid=""
other_pid=""

cleanup() {
  stop_processes "$other_pid" "$game_pid" "$xvfb_pid"
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 2' INT TERM

die() {
  echo "measure.sh: $*" >&2
  [[ -s "$work/game.err" ]] && sed 's/^/  game: /' "$work/game.err" >&2
  exit 1
}

for tool in Xvfb xdotool xwininfo xmessage awk; do
  command -v "$tool" >/dev/null || die "$tool is missing (scripts/setup.sh installs it)"
done
[[ -x "$game_bin" ]] || die "no program at $game_bin (build it first: cmake --build build)"

# ---- The probe: tools/measure_probe.c, built with the program as kvondaci_measure_probe ---
probe=${KVONDACI_PROBE:-$(dirname "$game_bin")/../tools/libkvondaci_measure_probe.so}
[[ -f "$probe" ]] || die "no probe at $probe (build it: cmake --build build --target kvondaci_measure_probe)"

now_ns() { date +%s%N; }

# CPU time of the whole process: clock ticks (utime + stime) and nanoseconds over all threads.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$game_pid/stat"; }
cpu_ns() { cat /proc/"$game_pid"/task/*/schedstat 2>/dev/null | awk '{s += $1} END {print s}'; }

# Prints "ticks_percent schedstat_percent" of one core over kMeasureSeconds.
measure_cpu() {
  local ticks0 ns0 t0 ticks1 ns1 t1
  ticks0=$(cpu_ticks) ns0=$(cpu_ns) t0=$(now_ns)
  sleep "$kMeasureSeconds"
  ticks1=$(cpu_ticks) ns1=$(cpu_ns) t1=$(now_ns)
  awk -v a="$ticks0" -v b="$ticks1" -v c="$ns0" -v d="$ns1" -v e="$t0" -v f="$t1" \
    -v hz="$(getconf CLK_TCK)" \
    'BEGIN { wall = (f - e) / 1e9; printf "%.3f %.3f", 100 * (b - a) / hz / wall, 100 * (d - c) / 1e9 / wall }'
}

status_kb() { awk -v k="$1:" '$1 == k {print $2}' "/proc/$game_pid/status"; }

# ---- Run -----------------------------------------------------------------------------------
start_xvfb_on "$work" || die "no X server"
xvfb_pid=$!

export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
export KVONDACI_PROBE_LOG=$work/probe.log
export KVONDACI_TRACE_STARTUP=1
started=$(now_ns)
LD_PRELOAD=$probe "$game_bin" 2>"$work/game.err" &
game_pid=$!

window=$(wait_for 10 find_window) || die "the game window did not appear"
focus "$window" || die "cannot give the game window the focus"
wait_for 5 grep -q '^frame ' "$work/probe.log" || die "no frame was presented"

# The audio path: presses on the wall, each from silence.
read -r click_x click_y <<<"$kClickAt"
pointer_at "$window" "$click_x" "$click_y"
sleep "$kStartSoundsSeconds"
: >"$work/clicks"
for ((k = 0; k < kPresses; ++k)); do
  now_ns >>"$work/clicks"
  xdotool click 1
  sleep "$kPressGapSeconds"
done

# CPU focused (the frames run), then unfocused (another window has the focus).
focus "$window" || die "cannot give the game window the focus"
sleep "$kSettleSeconds"
read -r focused_ticks focused_ns <<<"$(measure_cpu)"
rss_focused=$(status_kb VmRSS)

xmessage -geometry +700+500 "another window" &
other_pid=$!
other=$(wait_for 10 find_window xmessage) || die "the other window did not appear"
focus "$other" || die "cannot give the other window the focus"
sleep "$kSettleSeconds"
read -r unfocused_ticks unfocused_ns <<<"$(measure_cpu)"
rss=$(status_kb VmRSS)
hwm=$(status_kb VmHWM)

kill "$game_pid" 2>/dev/null
wait "$game_pid" 2>/dev/null
game_pid=""

# ---- Report --------------------------------------------------------------------------------
own_first_frame=$(sed -n 's/.*first frame presented \([0-9]*\) ms after start.*/\1/p' "$work/game.err")
echo "Program: $game_bin"
echo "Machine: $(sed -n 's/^model name\s*: //p' /proc/cpuinfo | head -n1), $(nproc) cores; $(uname -sr)"
echo "Audio driver: $SDL_AUDIODRIVER"
awk -v started="$started" -v own="${own_first_frame:-?}" \
  -v ft="$focused_ticks" -v fn="$focused_ns" -v ut="$unfocused_ticks" -v un="$unfocused_ns" \
  -v rssf="$rss_focused" -v rss="$rss" -v hwm="$hwm" -v window="$kMeasureSeconds" '
  function median(a, n,   i, j, t) {
    for (i = 2; i <= n; ++i) { t = a[i]; for (j = i - 1; j >= 1 && a[j] > t; --j) a[j + 1] = a[j]; a[j + 1] = t }
    return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
  }
  function maximum(a, n,   i, m) { m = a[1]; for (i = 2; i <= n; ++i) if (a[i] > m) m = a[i]; return m }
  FILENAME ~ /clicks$/ { clicks[++nc] = $1; next }
  $1 == "load" { load = $2 }
  $1 == "frame" { frame = $2 }
  $1 == "renderer" { renderer = $2; vsync = $3 }
  $1 == "step" { steps = steps sprintf(" %s %.0f,", $3, ($2 - started) / 1e6) }
  $1 == "audio" { rate = $2; bits = $3; channels = $4; samples = $5; driver = $6 }
  $1 == "press" { presses[++np] = $2 }
  $1 == "play" { plays[++npl] = $2 }
  $1 == "mix" { mixes[++nm] = $2; mixPlay[nm] = $3; loud[nm] = $4 }
  END {
    printf "Renderer: %s%s\n", renderer == "" ? "none (the window surface, no GPU)" : renderer, vsync ? " (present waits for the vertical blank)" : ""
    printf "First frame: %.0f ms after exec (loading %.0f ms); the program itself reports %s ms from its start\n",
      (frame - started) / 1e6, (load - started) / 1e6, own
    printf "  steps done at (ms after exec):%s frame %.0f\n", steps, (frame - started) / 1e6
    printf "CPU focused:   %.2f %% of one core (utime+stime over %d s; %.3f %% by thread run times)\n", ft, window, fn
    printf "CPU unfocused: %.2f %% of one core (utime+stime over %d s; %.3f %% by thread run times)\n", ut, window, un
    printf "Resident memory: %.1f MB focused, %.1f MB at the end, peak %.1f MB\n", rssf / 1024, rss / 1024, hwm / 1024
    if (rate > 0)
      printf "Audio device: %s, %d Hz, %d bit, %d channels, buffer %d frames = %.1f ms\n",
        driver, rate, bits, channels, samples, 1000 * samples / rate
    # Each click: the first press event after it, the first play after that, its mixer buffer.
    n = 0
    for (k = 1; k <= nc; ++k) {
      p = 0; for (i = 1; i <= np; ++i) if (presses[i] >= clicks[k]) { p = presses[i]; break }
      if (!p) continue
      q = 0; for (i = 1; i <= npl; ++i) if (plays[i] >= p) { q = plays[i]; break }
      if (!q) continue
      m = 0; for (i = 1; i <= nm; ++i) if (mixPlay[i] == q) { m = mixes[i]; ok = loud[i]; break }
      if (!m) continue
      ++n; a[n] = (p - clicks[k]) / 1e6; b[n] = (q - p) / 1e6; c[n] = (m - q) / 1e6; d[n] = (m - p) / 1e6
      if (!ok) quiet++
    }
    if (n == 0) { print "Press latency: no press reached the mixer"; exit }
    printf "Press latency over %d presses (median / max, ms):\n", n
    printf "  xdotool click -> SDL press event  %6.2f / %6.2f   (includes starting xdotool)\n", median(a, n), maximum(a, n)
    printf "  press event -> play started       %6.2f / %6.2f\n", median(b, n), maximum(b, n)
    printf "  play -> its first mixer buffer    %6.2f / %6.2f\n", median(c, n), maximum(c, n)
    printf "  press event -> mixer buffer       %6.2f / %6.2f   (heard one device buffer later)\n", median(d, n), maximum(d, n)
    if (quiet) printf "  note: %d of those buffers were silent\n", quiet
  }' "$work/clicks" "$work/probe.log"
