# shellcheck shell=bash
# Sourced by the Windows tests, after tests/e2e/harness.sh: a Wine prefix of this run's own,
# copied from one made once per Wine version and kept outside the checkout (wineboot takes a few
# seconds the first time), and the run around it.
#
#   source tests/windows/wine_prefix.sh; wine_prefix_setup DIR    # exports WINEPREFIX=DIR/prefix
#   ... wine ...;  wine_prefix_end                                 # ends this prefix's wineserver
#
#   wine_run_begin SECONDS [LABEL]  # harness.sh's e2e_begin LABEL SECONDS (LABEL "wine" unless
#                                   # given): $work, the pids and $window, all ended and removed
#                                   # on exit, this prefix's wineserver with them; fail and note
#   wine_start_game EXE        # EXE under Wine, its pid in $game_pid, its window in $window
#   wine_escape_ends           # Esc ends the program in $window, $game_pid, with exit code 0
#
# Each run has its own prefix, so runs in parallel never share a wineserver (which would hold
# the first run's display).

wine_prefix_cache_root=${KVONDACI_WINE_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/kvondaci-wine}

wine_prefix_setup() {
  local dir=$1 version cached
  command -v wine >/dev/null || { echo "wine is not installed (scripts/windows.sh installs it)" >&2; return 1; }
  export WINEDEBUG=-all WINEARCH=win64
  # No Mono or Gecko installer dialogs (the programs need neither), and no menu entries or file
  # associations written into the desktop's own folders.
  export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
  version=$(wine --version)
  # The name changes with Wine's version and with the settings made below.
  cached=$wine_prefix_cache_root/${version// /_}-focus-in
  mkdir -p "$wine_prefix_cache_root"
  # One run boots the prefix; runs that start meanwhile wait for it, then copy it.
  (
    flock 9
    [[ -f $cached/.complete ]] && exit 0
    rm -rf "$cached.boot"
    echo "wine_prefix: making a Wine prefix for $version (once)" >&2
    # There is no window manager on the test display to send WM_TAKE_FOCUS; without it Wine
    # activates a window only when it is made, and a window given the X focus again (after an
    # error box, say) would stay inactive. With UseTakeFocus off, an X focus-in activates it.
    if ! (WINEPREFIX=$cached.boot DISPLAY='' wineboot -i >/dev/null 2>&1 &&
      WINEPREFIX=$cached.boot wine reg add 'HKCU\Software\Wine\X11 Driver' /v UseTakeFocus \
        /t REG_SZ /d N /f >/dev/null 2>&1 &&
      WINEPREFIX=$cached.boot wineserver -w); then
      rm -rf "$cached.boot"
      echo "wine_prefix: wineboot failed" >&2
      exit 1
    fi
    touch "$cached.boot/.complete"
    mv -T "$cached.boot" "$cached"
  ) 9>"$wine_prefix_cache_root/.lock" || return 1
  wine_prefix_copy "$cached" "$dir/prefix" || return 1
  export WINEPREFIX=$dir/prefix
}

# A prefix holds some 700 MB, nearly all of it DLLs and programs that Wine only reads: those are
# linked, not copied (a run on the same file system costs no space for them), and every other
# file (registry, .ini files, small ones Wine may rewrite in place) is copied.
wine_prefix_copy() {
  local from=$1 to=$2
  cp -al "$from" "$to" 2>/dev/null || cp -a "$from" "$to" || return 1
  (cd "$to" && find . -type f ! \( -name '*.dll' -o -name '*.exe' -o -name '*.drv' -o -name '*.sys' \
    -o -name '*.ocx' -o -name '*.tlb' -o -name '*.cpl' -o -name '*.acm' -o -name '*.ax' \
    -o -name '*.ds' -o -name '*.ttf' \) -print0) |
    while IFS= read -r -d '' f; do cp -a --remove-destination "$from/$f" "$to/$f" || exit 1; done
}

wine_prefix_end() {
  [[ -n ${WINEPREFIX:-} && -d $WINEPREFIX ]] || return 0
  wineserver -k 2>/dev/null
  wineserver -w 2>/dev/null
}

wine_run_begin() {
  e2e_begin "${2:-wine}" "$1"
  trap wine_run_end EXIT
}

wine_run_end() {
  [[ -n $game_pid ]] && kill "$game_pid" 2>/dev/null
  wine_prefix_end
  harness_end
}

# Wine names the window's class after the program file. $work is e2e_begin's.
# shellcheck disable=SC2154
wine_start_game() {
  local class=${1##*/}
  wine "$1" >"$work/game.out" 2>"$work/game.err" &
  game_pid=$!
  window=$(wait_for 30 find_window "${class//./\\.}") || fail "no window of ${1##*/} appeared"
}

# Wine takes the X focus a moment after it is given; a key sent before goes to no window.
wine_escape_ends() {
  local _
  for _ in 1 2 3; do
    focus "$window" 2>/dev/null
    sleep 0.5
    xdotool key Escape
    wait_for 3 has_ended "$game_pid" && break
  done
  expect_exit "$game_pid" 0 0 "after Esc"
  game_pid=""
  note "Esc ends the program with exit code 0"
}
