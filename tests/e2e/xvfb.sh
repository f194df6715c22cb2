# Sourced by the scripts that run the real program under an X server of their own: starts Xvfb
# on a display no one else holds (it picks a free one itself and reports it through -displayfd,
# so parallel runs on a shared machine never clash).
#
#   start_xvfb_on WORK_DIR [SCREEN]     SCREEN defaults to 1024x768x24
#
# Sets xvfb_pid and exports DISPLAY; returns 1 when Xvfb is missing or gives no display within
# 10 s. Stopping it is the caller's cleanup: kill "$xvfb_pid".
start_xvfb_on() {
  local work=$1 screen=${2:-1024x768x24}
  command -v Xvfb >/dev/null || { echo "Xvfb is not installed (scripts/setup.sh installs it)" >&2; return 1; }
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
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
