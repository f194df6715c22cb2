# Sourced by the scripts that run the real program under an X server of their own (the
# end-to-end tests, the package and Windows tests, measure.sh): starting Xvfb on a display no
# one else holds, waiting for a check, and stopping what was started.
#
#   start_xvfb_on WORK_DIR [SCREEN [XVFB_OPTION...]]   SCREEN defaults to 1024x768x24
#       Xvfb picks a free display itself and reports it through -displayfd, so parallel runs on
#       a shared machine never clash. -noreset: without it the server resets whenever its last
#       client leaves (an xset or xdotool run before the game starts), and a program that
#       connects during the reset finds no display. Sets xvfb_pid and exports DISPLAY; returns 1 when Xvfb is
#       missing or gives no display within 10 s.
#   wait_for SECONDS COMMAND...
#       Runs COMMAND every 0.1 s until it succeeds, for up to SECONDS, never past $deadline
#       (SECONDS's clock) when the caller set one; returns 1 when it never did.
#   find_window [CLASS]
#       The first visible window whose X11 class is CLASS (a regular expression, kvondaci unless
#       given) into $window; false while there is none.
#   read_geometry
#       The client area of $window on the screen: origin_x, origin_y, width, height.
#   pixel X Y
#       RRGGBB of the screen pixel at the client point (X, Y) of $window.
#   stop_processes PID...
#       Signals every PID at once; whatever has not ended two seconds later is killed. Empty
#       PIDs are skipped.

start_xvfb_on() {
  local work=$1 screen=${2:-1024x768x24}
  shift $(($# < 2 ? $# : 2))
  command -v Xvfb >/dev/null || { echo "Xvfb is not installed (scripts/setup.sh installs it)" >&2; return 1; }
  : >"$work/display"
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset "$@" 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  local until_s=$((SECONDS + 10))
  until [[ -s "$work/display" ]]; do
    if ((SECONDS >= until_s)) || ! kill -0 "$xvfb_pid" 2>/dev/null; then
      echo "Xvfb did not start: $(tail -n 3 "$work/xvfb.log")" >&2
      return 1
    fi
    sleep 0.05
  done
  export DISPLAY=":$(head -n1 "$work/display")"
}

wait_for() {
  local limit=$1
  shift
  local until_s=$((SECONDS + limit))
  [[ -n "${deadline:-}" ]] && ((until_s > deadline)) && until_s=$deadline
  until "$@"; do
    ((SECONDS < until_s)) || return 1
    sleep 0.1
  done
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
  window=$(xdotool search --onlyvisible --classname "^${1:-kvondaci}\$" 2>/dev/null | head -n1)
  [[ -n "$window" ]]
}

read_geometry() {
  local info
  info=$(xwininfo -id "$window")
  origin_x=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
  origin_y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
  width=$(sed -n 's/^ *Width: *//p' <<<"$info")
  height=$(sed -n 's/^ *Height: *//p' <<<"$info")
}

pixel() {
  import -window root -crop "1x1+$((origin_x + $1))+$((origin_y + $2))" -depth 8 txt:- |
    sed -n 's/.*#\([0-9A-F]\{6\}\).*/\1/p'
}
