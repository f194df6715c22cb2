#!/usr/bin/env bash
# The built package, checked, installed, played and removed: its control fields and files, the
# program found on a user's PATH as /usr/games/kvondaci, started from there under Xvfb until its
# first frame and ended with Esc (exit code 0), nothing of it left after removal, its desktop
# entry and AppStream metadata clean under their validators, and lintian without errors (its
# warnings are printed).
#
#   package_test.sh DEB [PACKAGE_FILE]
#
# PACKAGE_FILE: by default the one packaging/make-deb.sh left in build-deb/. Needs root or sudo
# (dpkg installs and removes the package), and refuses to run while kvondaci is installed.
set -uo pipefail
# shellcheck source=tests/e2e/harness.sh
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/harness.sh"

readonly kind=${1:-}
repo=$(cd "$(dirname "$0")/../.." && pwd)
readonly repo
# The PATH of a user's session on Debian (/etc/profile); root's own lacks /usr/games.
readonly kUserPath=/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games
readonly kStartLimit=15  # seconds for the first frame and for the window to be found
readonly kExitLimit=10   # seconds for the program to end after Esc
readonly kAppId=cz.kvondaci.kvondaci  # the AppStream id, which names the desktop entry and icons

work=$(mktemp -d)
xvfb_pid=""
game_pid=""
lintian_pid=""
installed=0
as_root=()
((EUID == 0)) || as_root=(sudo)

cleanup() {
  stop_processes "$game_pid" "$xvfb_pid" "$lintian_pid"
  ((installed)) && "${as_root[@]}" dpkg -r kvondaci >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 2' INT TERM

fail() {
  echo "FAIL (package): $*" >&2
  if [[ -s "$work/game.err" ]]; then
    echo "--- the game's standard error:" >&2
    cat "$work/game.err" >&2
  fi
  exit 1
}

note() { echo "ok (package): $*"; }

[[ $kind == DEB ]] || fail "unknown package kind '${kind}': only DEB is made"
package=${2:-}
if [[ -z "$package" ]]; then
  for package in "$repo"/build-deb/kvondaci_*.deb; do break; done
fi
[[ -n "$package" && -f "$package" ]] || fail "no package file: run packaging/make-deb.sh first"
package=$(realpath "$package")
for tool in dpkg dpkg-deb dpkg-query lintian readelf Xvfb xdotool desktop-file-validate appstreamcli; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/setup.sh installs it)"
done
[[ $(dpkg-query -W -f='${Status}' kvondaci 2>/dev/null) != *" installed" ]] ||
  fail "kvondaci is installed already; remove it first (dpkg -r kvondaci)"
version=$(sed -n 's/^project(kvondaci VERSION \([0-9.]*\).*/\1/p' "$repo/CMakeLists.txt")
[[ -n "$version" ]] || fail "no version in CMakeLists.txt"

# Lintian takes the longest; it reads the file while the rest goes on.
lintian --info "$package" >"$work/lintian.out" 2>&1 &
lintian_pid=$!

check_fields() {
  local field pattern value
  # field, and the extended regular expression its whole value must match
  local -a table=(
    Package '^kvondaci$'
    Version "^${version//./\\.}-[0-9]+$"
    Architecture '^amd64$'
    Section '^games$'
    Priority '^optional$'
    Maintainer '^[^<]+ <[^@ ]+@[^> ]+>$'
    Depends '(^|, )libsdl2-2\.0-0 \(>= [^)]+\)(, |$)'
    Depends '(^|, )libsdl2-mixer-2\.0-0 [^,]*(, |$)'
    Depends '(^|, )libx11-6'
    Recommends '^libdecor-0-plugin-1-cairo$'
  )
  for ((i = 0; i < ${#table[@]}; i += 2)); do
    field=${table[i]}
    pattern=${table[i + 1]}
    value=$(dpkg-deb -f "$package" "$field")
    [[ $value =~ $pattern ]] || fail "field $field is '$value', which does not match $pattern"
  done
  # The text is drawn from glyphs made at build time: no font library at run time.
  value=$(dpkg-deb -f "$package" Depends)
  [[ ! $value =~ libsdl2-ttf|libfreetype ]] || fail "Depends names a font library: $value"
  # The synopsis, and an extended description of at least one line after it.
  [[ $(dpkg-deb -f "$package" Description | sed -n '2,$p' | grep -c '[[:alnum:]]') -gt 0 ]] ||
    fail "the extended description is empty"
  note "fields: version $(dpkg-deb -f "$package" Version), section games, Depends from the linked libraries"
}

# Every file and directory with its owner and mode; the files a Debian game package carries.
check_contents() {
  dpkg-deb -c "$package" >"$work/contents" || fail "dpkg-deb cannot list $package"
  local mode owner path
  local -A expected=(
    [./usr/games/kvondaci]=-rwxr-xr-x
    [./usr/share/applications/$kAppId.desktop]=-rw-r--r--
    [./usr/share/metainfo/$kAppId.metainfo.xml]=-rw-r--r--
    [./usr/share/icons/hicolor/32x32/apps/$kAppId.png]=-rw-r--r--
    [./usr/share/icons/hicolor/128x128/apps/$kAppId.png]=-rw-r--r--
    [./usr/share/man/man6/kvondaci.6.gz]=-rw-r--r--
    [./usr/share/doc/kvondaci/copyright]=-rw-r--r--
    [./usr/share/doc/kvondaci/changelog.Debian.gz]=-rw-r--r--
  )
  local -A seen=()
  while read -r mode owner _ _ _ path _; do
    [[ $owner == root/root ]] || fail "$path is owned by $owner, not root/root"
    [[ $path == ./usr/* || $path == ./ ]] || fail "$path lies outside /usr"
    if [[ $mode == d* ]]; then
      [[ $mode == drwxr-xr-x ]] || fail "directory $path has mode $mode"
    else
      [[ -n "${expected[$path]:-}" ]] || fail "unexpected file $path"
      [[ $mode == "${expected[$path]}" ]] || fail "$path has mode $mode, not ${expected[$path]}"
      seen[$path]=1
    fi
  done <"$work/contents"
  for path in "${!expected[@]}"; do
    [[ -n "${seen[$path]:-}" ]] || fail "the package lacks $path"
  done

  dpkg-deb -x "$package" "$work/root" || fail "dpkg-deb cannot unpack $package"
  readelf -S "$work/root/usr/games/kvondaci" >"$work/sections" || fail "the program is no ELF file"
  ! grep -qE ' \.(symtab|debug_info|comment) ' "$work/sections" || fail "the program is not stripped"
  # gzip -n: no file name (flag byte 0) and no time stamp in the header, as Debian wants.
  for path in usr/share/man/man6/kvondaci.6.gz usr/share/doc/kvondaci/changelog.Debian.gz; do
    gzip -t "$work/root/$path" 2>/dev/null || fail "$path is not gzip data"
    [[ $(od -An -tx1 -j3 -N5 "$work/root/$path" | tr -d ' \n') == 0000000000 ]] ||
      fail "$path carries a name or time stamp in its gzip header"
  done
  zcat "$work/root/usr/share/doc/kvondaci/changelog.Debian.gz" | head -n1 |
    grep -q "^kvondaci ($(dpkg-deb -f "$package" Version)) " ||
    fail "the changelog's first entry is not of the package's version"
  local copyright="$work/root/usr/share/doc/kvondaci/copyright"
  head -n1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "the copyright file is not in the machine-readable format"
  for line in 'License: Expat' 'License: OFL-1.1' 'Files: assets/font/\*' ' SIL OPEN FONT LICENSE Version 1.1 - 26 February 2007'; do
    [[ $(grep -cx "$line" "$copyright") -ge 1 ]] || fail "the copyright file lacks '$line'"
  done
  note "contents: root/root, modes, stripped program, gzip -n documents, copyright with both licences"

  # The desktop entry and the AppStream metadata as the package carries them: each validator
  # prints nothing but its success, appstreamcli not even a pedantic hint.
  local out
  if ! out=$(desktop-file-validate "$work/root/usr/share/applications/$kAppId.desktop" 2>&1) ||
    [[ -n $out ]]; then
    fail "desktop-file-validate: $out"
  fi
  out=$(appstreamcli validate --pedantic --no-net "$work/root/usr/share/metainfo/$kAppId.metainfo.xml" 2>&1) ||
    fail "appstreamcli validate: $out"
  [[ $out == "✔ Validation was successful." ]] || fail "appstreamcli validate says more: $out"
  note "desktop-file-validate and appstreamcli validate --pedantic: clean"
}

install_package() {
  "${as_root[@]}" dpkg -i "$package" >"$work/dpkg.log" 2>&1 || {
    cat "$work/dpkg.log" >&2
    installed=1
    fail "dpkg -i failed"
  }
  installed=1
  local found
  found=$(PATH=$kUserPath command -v kvondaci)
  [[ $found == /usr/games/kvondaci ]] || fail "kvondaci on a user's PATH is '$found', not /usr/games/kvondaci"
  grep -qx 'Exec=kvondaci' "/usr/share/applications/$kAppId.desktop" ||
    fail "the desktop entry does not start kvondaci from the PATH"
  note "installed; kvondaci on a user's PATH is /usr/games/kvondaci"
}

first_frame() { grep -q 'first frame presented [0-9]* ms after start' "$work/game.err"; }

play() {
  start_xvfb_on "$work" || fail "no X server"
  xvfb_pid=$!

  (
    export PATH=$kUserPath KVONDACI_TRACE_STARTUP=1 SDL_AUDIODRIVER=dummy
    exec kvondaci
  ) 2>"$work/game.err" &
  game_pid=$!
  wait_for "$kStartLimit" first_frame || fail "no first frame within $kStartLimit s"
  local window
  window=$(wait_for "$kStartLimit" find_window) || fail "no window of class kvondaci"
  focus "$window" || fail "cannot give the window the focus"
  xdotool key Escape
  expect_exit "$game_pid" "$kExitLimit" 0 "after Esc"
  game_pid=""
  note "$(sed -n 's/.*\(first frame presented [0-9]* ms after start\).*/\1/p' "$work/game.err" | head -n1); Esc ends it with 0"
}

# Every file of the package is gone; a directory may stay only if another package owns it or
# something else lies in it.
remove_package() {
  "${as_root[@]}" dpkg -r kvondaci >"$work/dpkg.log" 2>&1 || {
    cat "$work/dpkg.log" >&2
    fail "dpkg -r failed"
  }
  installed=0
  [[ $(dpkg-query -W -f='${Status}' kvondaci 2>/dev/null) != *" installed" ]] ||
    fail "kvondaci is still installed after dpkg -r"
  local mode path left=()
  while read -r mode _ _ _ _ path _; do
    path=${path#.}
    [[ $path == / ]] && continue
    path=${path%/}
    if [[ $mode == d* ]]; then
      [[ -d "$path" ]] || continue
      dpkg-query -S "$path" >/dev/null 2>&1 && continue
      [[ -n $(ls -A "$path") ]] && continue
      left+=("$path/")
    elif [[ -e "$path" || -L "$path" ]]; then
      left+=("$path")
    fi
  done <"$work/contents"
  ((${#left[@]} == 0)) || fail "left behind after dpkg -r: ${left[*]}"
  note "removed; nothing of the package is left behind"
}

report_lintian() {
  wait "$lintian_pid"
  local rc=$?
  lintian_pid=""
  echo "--- lintian:"
  grep -v '^running with root privileges is not recommended!$' "$work/lintian.out"
  case $rc in
  0) ;;
  1) fail "lintian found errors" ;;
  *) fail "lintian could not check the package (exit code $rc)" ;;
  esac
  note "lintian: no errors, warnings: $(grep -c "^W: " "$work/lintian.out")"
}

check_fields
check_contents
install_package
play
remove_package
report_lintian
