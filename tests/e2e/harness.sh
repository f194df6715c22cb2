# shellcheck shell=bash
# Sourced by the scripts that run the real program under an X server of their own (the
# end-to-end tests, the package and Windows tests, measure.sh): starting Xvfb on a display no
# one else holds, waiting for a check, reading windows and pixels, and stopping what was started.
#
# The helpers print what they find (a window, a geometry, a colour, a checksum) or answer by
# their exit status; but for the run's preamble (e2e_begin, e2e_start_xvfb) none sets a variable
# of the script. One that starts a process leaves its pid in $!, as a command started with & does. Coordinates are a window's client coordinates (a
# point may lie outside the window), read from the screen, so whatever covers the window shows.
#
# The run's preamble, the same for every end-to-end script
#   e2e_begin LABEL SECONDS [QUIET]
#       No wait_for waits past SECONDS from now (limit_waits); a fresh work folder in $work; the
#       pid variables watchdog_pid, other_pid, game_pid, wm_pid (a window manager or compositor)
#       and xvfb_pid, and window, set empty. When the script ends, on any path, the watchdog is
#       ended, the processes are signalled in that order (stop_processes) and the work folder
#       removed; INT and TERM end the script with code 2. Defines
#         fail MESSAGE   "FAIL (LABEL): MESSAGE" on standard error, the screen saved while
#                        $xvfb_pid runs, $work/game.err (less its lines that match the grep
#                        pattern QUIET) and $work/wm.log shown; exit code 1;
#         note MESSAGE   "ok (LABEL): MESSAGE".
#   e2e_needs TOOL...
#       fail unless every TOOL is a command.
#   e2e_start_xvfb [SCREEN [XVFB_OPTION...]]
#       start_xvfb_on the work folder, its pid in xvfb_pid, and a watchdog (start_watchdog) for
#       the run's SECONDS, its pid in watchdog_pid; fail without an X server.
#   e2e_start_openbox
#       openbox on that server, its pid in wm_pid, its output in $work/wm.log; returns once it
#       manages the screen (the root names its check window), fail when it does not within 10 s.
#   e2e_skip_without_weston
#       Ends the script with code 77 (skipped) when weston or its X11 backend is not installed.
#   e2e_start_weston WIDTH HEIGHT OUTPUTS [INI_LINE...]
#       weston nested in that server with OUTPUTS outputs of WIDTH × HEIGHT, each an X window
#       (weston_output screen0 prints the first's id), the background kWestonBackground and the
#       INI_LINEs at the end of its configuration; XDG_RUNTIME_DIR exported in $work, the
#       socket's name in weston_socket, its pid in wm_pid, its output in $work/wm.log. Returns
#       once every output's window and the socket are there, fail when they are not within 15 s.
#
# Processes
#   start_xvfb_on WORK_DIR [SCREEN [XVFB_OPTION...]]   SCREEN defaults to 1024x768x24
#       Xvfb picks a free display itself and reports it through -displayfd, so parallel runs on
#       a shared machine never clash. -noreset: without it the server resets whenever its last
#       client leaves (an xset or xdotool run before the game starts), and a program that
#       connects during the reset finds no display. Exports DISPLAY; the server's pid is in $!.
#       Returns 1, with the server stopped, when Xvfb is missing or gives no display within 10 s.
#   start_watchdog SECONDS LABEL XVFB_PID
#       5 s past SECONDS, a run still going is ended: "FAIL (LABEL): over SECONDS s", the X
#       server stopped (which ends every X client the script is waiting on) and the script sent
#       TERM. Its pid is in $!; kill it when the run ends.
#   limit_waits SECONDS
#       From now on no wait_for waits past SECONDS from now: the run's own limit, below CTest's.
#   wait_for SECONDS COMMAND...
#       Runs COMMAND every 0.1 s until it succeeds, for up to SECONDS; returns 1 when it never
#       did. What COMMAND prints comes through: id=$(wait_for 15 find_window).
#   has_ended PID
#       True once PID no longer runs.
#   expect_exit PID SECONDS CODE WHAT
#       PID, a child of this shell, ends within SECONDS with exit code CODE; otherwise the
#       script's own fail is called with what happened, WHAT ("after Esc") at its end.
#   stop_processes PID...
#       Signals every PID at once; whatever has not ended two seconds later is killed. Empty
#       PIDs are skipped.
#
# Windows and the screen
#   find_window [CLASS]
#       Prints the first visible window whose X11 class is CLASS (a regular expression, kvondaci
#       unless given); false while there is none.
#   window_geometry WINDOW
#       Prints "LEFT TOP WIDTH HEIGHT": the client area on the screen. WINDOW may be root.
#   focus WINDOW
#   pointer_at WINDOW X Y
#   pixel WINDOW X Y
#       Prints RRGGBB of the screen pixel at (X, Y).
#   area_sum WINDOW LEFT TOP WIDTH HEIGHT
#       Prints a checksum of that rectangle of the screen.
#   area_is SUM WINDOW LEFT TOP WIDTH HEIGHT, area_differs_from SUM WINDOW LEFT TOP WIDTH HEIGHT
#   is_black WINDOW X Y
#   is_red_dot_at WINDOW X Y [SCALE [LEFT TOP]]
#       The crosshair of a pointer at scene point (X, Y) shows: its 2 × 2 red dot one pixel right
#       of and below it. On a screen where a scene pixel is a SCALE × SCALE block (1 unless
#       given) the client point is the scene point times SCALE, plus the scene's corner (LEFT,
#       TOP) when it does not lie at the client's (fullscreen); the first pixel of the dot is
#       read at the top left of its block, the last at the bottom right.
#   crosshair_follows WINDOW SECONDS "X Y"...
#       The pointer goes to each client point in turn, and the crosshair's red dot shows there
#       within SECONDS; prints the first point where it did not and returns 1.
#   time_text_changes WINDOW SECONDS [SCALE]
#       The time text ("Čas: NN") changes within SECONDS: the frames run. On a screen where a
#       scene pixel is a SCALE × SCALE block (1 unless given), its area is that much larger.
#   error_box_title PROGRAM_FILE
#       Prints the error boxes' title: the program file's name without its folder, cut before
#       its first ".", every letter after the first in lower case.
#   audible_bytes FILE
#       Prints how many bytes of a raw sound capture are not zero.
#
# When a run fails
#   save_failure_screen NAME XVFB_PID
#       While that server runs: the screen into ${TMPDIR:-/tmp}/NAME.png, named on standard error.
#   show_log TITLE FILE
#       FILE on standard error under "--- TITLE:", when it is not empty.

readonly kCrosshairHotSpot=17          # the crosshair is drawn at the pointer minus 17
readonly kRedDotFirst=18               # its 2 × 2 red dot lies at picture pixels 18 and 19
readonly kTimeTextArea=(5 340 80 20)   # left top width height of "Čas: NN"
readonly kWestonBackground="#204060"  # weston's background, set by e2e_start_weston
harness_wait_until=""
harness_label=""
harness_limit=""
harness_quiet=""

e2e_begin() {
  harness_label=$1 harness_limit=$2 harness_quiet=${3:-}
  limit_waits "$harness_limit"
  work=$(mktemp -d)
  watchdog_pid="" other_pid="" game_pid="" wm_pid="" xvfb_pid="" window=""
  trap harness_end EXIT
  trap 'exit 2' INT TERM
}

# A game held in its error box leaves only when its display goes (the box is a process of its
# own and goes with it too): the X server is stopped last.
harness_end() {
  [[ -n "$watchdog_pid" ]] && kill "$watchdog_pid" 2>/dev/null
  stop_processes "$other_pid" "$game_pid" "$wm_pid" "$xvfb_pid"
  rm -rf "$work"
}

fail() {
  echo "FAIL ($harness_label): $*" >&2
  save_failure_screen "kvondaci-e2e-${harness_label// /-}-failure" "$xvfb_pid"
  if [[ -n "$harness_quiet" && -s "$work/game.err" ]]; then
    grep -v -e "$harness_quiet" "$work/game.err" >"$work/game.said"
    show_log "the game's standard error" "$work/game.said"
  else
    show_log "the game's standard error" "$work/game.err"
  fi
  show_log "the window manager's or compositor's log" "$work/wm.log"
  exit 1
}

note() { echo "ok ($harness_label): $*"; }

e2e_needs() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/setup.sh installs it)"
  done
}

# xprop answers 0 also for a property that is not there: the check window's id is the sign.
harness_wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

e2e_start_openbox() {
  e2e_needs openbox xprop
  openbox --sm-disable >"$work/wm.log" 2>&1 &
  wm_pid=$!
  wait_for 10 harness_wm_running || fail "openbox did not start"
}

e2e_skip_without_weston() {
  command -v weston >/dev/null && compgen -G "/usr/lib/*/libweston-*/x11-backend.so" >/dev/null &&
    return 0
  echo "SKIP: weston with its X11 backend is not installed (scripts/setup.sh installs it)"
  exit 77
}

weston_output() {
  xwininfo -root -children | sed -n "s/^ *\(0x[0-9a-f]*\) \"Weston Compositor - $1\".*/\1/p"
}

harness_weston_ready() {
  local i
  for ((i = 0; i < $1; i++)); do
    [[ -n $(weston_output "screen$i") ]] || return 1
  done
  [[ -S "$XDG_RUNTIME_DIR/$weston_socket" ]]
}

e2e_start_weston() {
  local width=$1 height=$2 outputs=$3
  shift 3
  e2e_needs weston xwininfo
  export XDG_RUNTIME_DIR="$work/runtime"
  mkdir -m 0700 "$XDG_RUNTIME_DIR"
  weston_socket="kvondaci-e2e-$$"
  {
    printf '%s\n' "[core]" "idle-time=0" "[shell]" "panel-position=none" \
      "background-color=0xff${kWestonBackground#\#}" "locking=false"
    (($# == 0)) || printf '%s\n' "$@"
  } >"$work/weston.ini"
  weston --backend=x11-backend.so --config="$work/weston.ini" --socket="$weston_socket" \
    --width="$width" --height="$height" --output-count="$outputs" >"$work/wm.log" 2>&1 &
  wm_pid=$!
  wait_for 15 harness_weston_ready "$outputs" || fail "weston did not start"
}

e2e_start_xvfb() {
  start_xvfb_on "$work" "$@" || fail "no X server"
  xvfb_pid=$!
  # A step that blocks past the run's limit (an X server that stopped answering) ends the run:
  # the display goes, and every X client with it.
  start_watchdog "$harness_limit" "$harness_label" "$xvfb_pid"
  watchdog_pid=$!
}

start_xvfb_on() {
  local work=$1 screen=${2:-1024x768x24} pid display
  shift $(($# < 2 ? $# : 2))
  command -v Xvfb >/dev/null || { echo "Xvfb is not installed (scripts/setup.sh installs it)" >&2; return 1; }
  : >"$work/display"
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset "$@" 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  pid=$!
  local until_s=$((SECONDS + 10))
  until [[ -s "$work/display" ]]; do
    if ((SECONDS >= until_s)) || ! kill -0 "$pid" 2>/dev/null; then
      echo "Xvfb did not start: $(tail -n 3 "$work/xvfb.log")" >&2
      stop_processes "$pid"
      return 1
    fi
    sleep 0.05
  done
  display=$(head -n1 "$work/display")
  export DISPLAY=":$display"
}

start_watchdog() {
  local limit=$1 label=$2 xvfb=$3
  (
    trap 'kill "$nap" 2>/dev/null; exit 0' TERM
    sleep $((limit + 5)) &
    nap=$!
    wait "$nap" || exit 0
    echo "FAIL ($label): over $limit s" >&2
    kill "$xvfb" 2>/dev/null
    kill -TERM $$
  ) &
}

limit_waits() { harness_wait_until=$((SECONDS + $1)); }

wait_for() {
  local limit=$1
  shift
  local until_s=$((SECONDS + limit))
  [[ -n "$harness_wait_until" ]] && ((until_s > harness_wait_until)) && until_s=$harness_wait_until
  until "$@"; do
    ((SECONDS < until_s)) || return 1
    sleep 0.1
  done
}

has_ended() { ! kill -0 "$1" 2>/dev/null; }

expect_exit() {
  local pid=$1 limit=$2 code=$3 what=$4 rc
  wait_for "$limit" has_ended "$pid" || fail "the program did not end within $limit s $what"
  wait "$pid"
  rc=$?
  ((rc == code)) || fail "exit code $rc $what, not $code"
}

stop_processes() {
  local pid
  for pid in "$@"; do
    [[ -n "$pid" ]] && kill "$pid" 2>/dev/null
  done
  for pid in "$@"; do
    [[ -n "$pid" ]] || continue
    for _ in {1..20}; do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  return 0
}

find_window() {
  local id
  id=$(xdotool search --onlyvisible --classname "^${1:-kvondaci}\$" 2>/dev/null | head -n1)
  [[ -n "$id" ]] && echo "$id"
}

window_geometry() {
  local which=(-id "$1")
  [[ $1 == root ]] && which=(-root)
  xwininfo "${which[@]}" 2>/dev/null | awk '
    /Absolute upper-left X:/ { x = $NF }
    /Absolute upper-left Y:/ { y = $NF }
    /^ *Width:/ { w = $NF }
    /^ *Height:/ { h = $NF }
    END { if (h == "") exit 1; print x, y, w, h }'
}

focus() { timeout 10 xdotool windowfocus --sync "$1"; }

pointer_at() {
  local left top
  read -r left top _ < <(window_geometry "$1") || return 1
  xdotool mousemove "$((left + $2))" "$((top + $3))"
}

pixel() {
  local left top
  read -r left top _ < <(window_geometry "$1") || return 1
  import -window root -crop "1x1+$((left + $2))+$((top + $3))" -depth 8 txt:- |
    sed -n 's/.*#\([0-9A-F]\{6\}\).*/\1/p'
}

area_sum() {
  local left top
  read -r left top _ < <(window_geometry "$1") || return 1
  import -window root -crop "$4x$5+$((left + $2))+$((top + $3))" ppm:- | md5sum | cut -d' ' -f1
}

area_is() { [[ $(area_sum "${@:2}") == "$1" ]]; }
area_differs_from() { [[ $(area_sum "${@:2}") != "$1" ]]; }

is_black() { [[ $(pixel "$@") == 000000 ]]; }

is_red_dot_at() {
  local window=$1 scale=${4:-1} left=${5:-0} top=${6:-0}
  local x=$(($2 - kCrosshairHotSpot + kRedDotFirst)) y=$(($3 - kCrosshairHotSpot + kRedDotFirst))
  [[ $(pixel "$window" $((left + x * scale)) $((top + y * scale))) == FF0000 &&
    $(pixel "$window" $((left + (x + 2) * scale - 1)) $((top + (y + 2) * scale - 1))) == FF0000 ]]
}

crosshair_follows() {
  local window=$1 limit=$2 spot x y
  shift 2
  for spot in "$@"; do
    read -r x y <<<"$spot"
    pointer_at "$window" "$x" "$y"
    wait_for "$limit" is_red_dot_at "$window" "$x" "$y" || { echo "$spot"; return 1; }
  done
}

# At scale SCALE, for each "SX SY INSIDE" spot: the pointer on pixel INSIDE, INSIDE of scene
# pixel (SX, SY)'s block puts the crosshair's red dot at scene (SX, SY) + 1. Prints the first
# pointer position at which it does not. With +LEFT+TOP before the spots the scene's corner lies
# there in the window (fullscreen), not at the window's own.
crosshair_follows_blocks() {
  local window=$1 scale=$2 spot sx sy inside px py left=0 top=0
  shift 2
  if [[ ${1:-} =~ ^\+([0-9]+)\+([0-9]+)$ ]]; then
    left=${BASH_REMATCH[1]} top=${BASH_REMATCH[2]}
    shift
  fi
  for spot in "$@"; do
    read -r sx sy inside <<<"$spot"
    px=$((left + sx * scale + inside)) py=$((top + sy * scale + inside))
    pointer_at "$window" "$px" "$py"
    wait_for 3 is_red_dot_at "$window" "$sx" "$sy" "$scale" "$left" "$top" || {
      echo "($px, $py), not at scene ($sx, $sy) + 1"
      return 1
    }
  done
}

time_text_changes() {
  local scale=${3:-1} before area=()
  local v
  for v in "${kTimeTextArea[@]}"; do area+=($((v * scale))); done
  before=$(area_sum "$1" "${area[@]}")
  wait_for "$2" area_differs_from "$before" "$1" "${area[@]}"
}

error_box_title() {
  local name=${1##*/}
  name=${name%%.*}
  local rest=${name:1}
  echo "${name:0:1}${rest,,}"
}

audible_bytes() { tr -d '\000' <"$1" | wc -c; }

save_failure_screen() {
  local shot="${TMPDIR:-/tmp}/$1.png"
  [[ -n "${DISPLAY:-}" && -n "$2" ]] && kill -0 "$2" 2>/dev/null || return 0
  timeout 10 import -window root "$shot" 2>/dev/null && echo "--- the screen at the failure: $shot" >&2
  return 0
}

show_log() {
  [[ -s "$2" ]] || return 0
  echo "--- $1:" >&2
  cat "$2" >&2
}
