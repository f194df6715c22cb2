#!/usr/bin/env bash
# The packages come out byte for byte the same wherever, whenever and by whomever they are made.
#
#   reproducible_test.sh DEB
#       packaging/make-deb.sh in this tree (its build-deb/ holds the package the other package
#       tests take) and, at the same time, in a copy of the tree in another folder without its
#       git history, in another time zone and under another umask: the two .deb files are equal.
#   reproducible_test.sh ZIP [BUILD_DIR]
#       The Windows build in BUILD_DIR (build-windows/ unless given) packed again by
#       packaging/make-windows-zip.py is the zip scripts/windows.sh packed, and its program names
#       no folder of the builder's. Then scripts/windows.sh --zip-only builds the libraries, the
#       program and the zip again in a copy of the tree without its git history, with the
#       library cache in another folder (KVONDACI_DEPS_CACHE), in another time zone and under
#       another umask: the two programs, and the two zips, are equal.
#   reproducible_test.sh WEB [BUILD_DIR]
#       No file of the published page in BUILD_DIR/web (build-web/ unless given) names a folder
#       of the builder's: the library cache, the build folder, the checkout or the home folder.
#
# The second package takes its SOURCE_DATE_EPOCH from packaging/source-date-epoch.sh of this tree,
# as anyone who packs sources without their history passes it; the first finds it itself.
set -uo pipefail

readonly kind=${1:-}
repo=$(cd "$(dirname "$0")/../.." && pwd)
readonly repo
# Far from each other and from UTC, and a umask that takes away what 022 leaves.
readonly kZoneOne=UTC kUmaskOne=022
readonly kZoneTwo=Pacific/Kiritimati kUmaskTwo=077

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
trap 'exit 2' INT TERM
started=$SECONDS

fail() {
  echo "FAIL (reproducible $kind): $*" >&2
  exit 1
}

note() { echo "ok (reproducible $kind): $*"; }

# What differs between two packages, member by member: the file names, and for tar members the
# listing with modes, owners and full times.
explain_difference() {
  local one=$1 two=$2 member
  mkdir -p "$work/x1" "$work/x2"
  case $one in
    *.deb)
      (cd "$work/x1" && ar x "$one") && (cd "$work/x2" && ar x "$two") || return
      for member in "$work"/x1/*; do
        member=${member##*/}
        cmp -s "$work/x1/$member" "$work/x2/$member" && continue
        echo "--- $member differs" >&2
        [[ $member == *.tar* ]] &&
          diff <(tar -tvf "$work/x1/$member" --full-time) <(tar -tvf "$work/x2/$member" --full-time) >&2
      done
      ;;
    *.zip)
      diff <(zip_listing "$one") <(zip_listing "$two") >&2
      ;;
  esac
}

# Each entry of a zip: name, time, mode, system, CRC and compressed size.
zip_listing() {
  python3 -c 'import sys, zipfile
for i in zipfile.ZipFile(sys.argv[1]).infolist():
    print(i.filename, i.date_time, oct(i.external_attr >> 16), i.create_system, i.CRC, i.compress_size)' "$1"
}

same_bytes() {
  cmp -s "$1" "$2" && return 0
  echo "--- $1 and $2 differ:" >&2
  explain_difference "$1" "$2"
  return 1
}

# The working tree as it is (tracked files and new ones not ignored), without its history.
copy_tree() {
  local to=$1 file
  mkdir -p "$to"
  if git -C "$repo" rev-parse --show-toplevel >/dev/null 2>&1; then
    git -C "$repo" ls-files -z --cached --others --exclude-standard |
      while IFS= read -r -d '' file; do
        [[ -e "$repo/$file" ]] && printf '%s\0' "$file"
      done | (cd "$repo" && xargs -0 cp --parents -t "$to")
  else
    (cd "$repo" && tar --exclude='./build*' -cf - .) | (cd "$to" && tar -xf -)
  fi
}

check_deb() {
  local epoch jobs one_pid two_pid one_rc two_rc one two
  epoch=$("$repo/packaging/source-date-epoch.sh") || fail "no SOURCE_DATE_EPOCH"
  copy_tree "$work/elsewhere/kvondaci" || fail "cannot copy the tree"
  # Both builds at once, each on half the cores.
  jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$((($(nproc) + 1) / 2))}
  (umask "$kUmaskOne" && TZ=$kZoneOne CMAKE_BUILD_PARALLEL_LEVEL=$jobs \
    "$repo/packaging/make-deb.sh") >"$work/one.log" 2>&1 &
  one_pid=$!
  (umask "$kUmaskTwo" && TZ=$kZoneTwo CMAKE_BUILD_PARALLEL_LEVEL=$jobs SOURCE_DATE_EPOCH=$epoch \
    "$work/elsewhere/kvondaci/packaging/make-deb.sh") >"$work/two.log" 2>&1 &
  two_pid=$!
  wait "$one_pid"
  one_rc=$?
  wait "$two_pid"
  two_rc=$?
  ((one_rc == 0)) || { tail -n 30 "$work/one.log" >&2; fail "packaging/make-deb.sh failed in $repo"; }
  ((two_rc == 0)) || { tail -n 30 "$work/two.log" >&2; fail "packaging/make-deb.sh failed in the copy"; }
  one=$(tail -n1 "$work/one.log")
  two=$(tail -n1 "$work/two.log")
  [[ -f $one && -f $two ]] || fail "make-deb.sh named no package ($one, $two)"
  note "built in $repo ($kZoneOne, umask $kUmaskOne) and in a copy without git history" \
    "($kZoneTwo, umask $kUmaskTwo) in $((SECONDS - started)) s"
  same_bytes "$one" "$two" || fail "the two packages differ"
  note "the two packages are equal: $(sha256sum <"$one" | cut -d' ' -f1)" \
    "($(stat -c %s "$one") bytes, file times $(date -u -d "@$epoch" '+%F %T') UTC)"
}

# Fails when any of FILE... holds the name of a folder of this builder's: the cache of the
# cross-built libraries, the build folder, the checkout or the home folder (FOLDER...).
no_builder_folders() {  # FILE... -- FOLDER...
  local files=() file folder
  while [[ $1 != -- ]]; do files+=("$1") && shift; done
  shift
  for folder in "$@"; do
    ((${#folder} >= 4)) || continue
    for file in "${files[@]}"; do
      grep -qaF "$folder" "$file" || continue
      strings -a "$file" | grep -F "$folder" | head -n 5 >&2
      fail "${file#"$repo"/} names the builder's folder $folder"
    done
  done
}

check_zip() {
  local build=${1:-$repo/build-windows} epoch prefix cache package version
  local packer=$repo/packaging/make-windows-zip.py copy=$work/elsewhere/kvondaci deps=$work/elsewhere/deps
  [[ -f $build/kvondaci.exe && -f $build/deps-prefix.txt ]] ||
    fail "no Windows build in $build: run scripts/windows.sh first"
  build=$(cd "$build" && pwd)
  prefix=$(<"$build/deps-prefix.txt")
  cache=$(dirname "$prefix")
  epoch=$("$repo/packaging/source-date-epoch.sh") || fail "no SOURCE_DATE_EPOCH"
  mkdir -p "$work/one"
  (cd "$work/one" && umask "$kUmaskOne" && TZ=$kZoneOne python3 "$packer" "$build" "$work/one/kvondaci-windows.zip") ||
    fail "make-windows-zip.py failed on $build"
  if [[ -f $build/kvondaci-windows.zip ]]; then
    same_bytes "$build/kvondaci-windows.zip" "$work/one/kvondaci-windows.zip" ||
      fail "the zip scripts/windows.sh packed differs from a second packing"
  fi
  no_builder_folders "$build/kvondaci.exe" -- "$cache" "$build" "$repo" "$HOME"
  note "packed again from $build ($kZoneOne, umask $kUmaskOne); the program names none of" \
    "$cache, $build, $repo, $HOME"

  # The game and its libraries built again from a copy of the tree, with the library cache in
  # another folder. The sources come along from this cache, so that nothing is fetched again.
  copy_tree "$copy" || fail "cannot copy the tree"
  mkdir -p "$deps/src"
  while read -r package version; do
    [[ -d $cache/src/${package}_${version#*:} ]] && cp -a "$cache/src/${package}_${version#*:}" "$deps/src/"
  done <"$prefix/kvondaci-deps-key.txt"
  (umask "$kUmaskTwo" && TZ=$kZoneTwo SOURCE_DATE_EPOCH=$epoch KVONDACI_DEPS_CACHE=$deps \
    "$copy/scripts/windows.sh" --zip-only) >"$work/two.log" 2>&1 ||
    { tail -n 40 "$work/two.log" >&2; fail "scripts/windows.sh --zip-only failed in the copy"; }
  note "built again in a copy without git history, the libraries cached in $deps" \
    "($kZoneTwo, umask $kUmaskTwo) in $((SECONDS - started)) s"
  same_bytes "$build/kvondaci.exe" "$copy/build-windows/kvondaci.exe" || fail "the two programs differ"
  same_bytes "$work/one/kvondaci-windows.zip" "$copy/build-windows/kvondaci-windows.zip" ||
    fail "the two zips differ"
  note "the programs are equal: $(sha256sum <"$build/kvondaci.exe" | cut -d' ' -f1)"
  note "the zips are equal: $(sha256sum <"$work/one/kvondaci-windows.zip" | cut -d' ' -f1)" \
    "($(stat -c %s "$work/one/kvondaci-windows.zip") bytes)"
}

# The published page names no folder of the builder's either.
check_web() {
  local build=${1:-$repo/build-web} files=()
  [[ -d $build/web && -f $build/CMakeCache.txt ]] || fail "no web build in $build: run scripts/web.sh first"
  build=$(cd "$build" && pwd)
  mapfile -d '' files < <(find "$build/web" -type f -print0)
  no_builder_folders "${files[@]}" -- \
    "$(dirname "$(sed -n 's/^KVONDACI_DEPS_PREFIX:PATH=//p' "$build/CMakeCache.txt")")" \
    "$build" "$repo" "$HOME"
  note "the ${#files[@]} files of $build/web name no folder of the builder's"
}

case $kind in
  DEB) check_deb ;;
  ZIP) check_zip "${2:-}" ;;
  WEB) check_web "${2:-}" ;;
  *) fail "usage: $0 DEB | ZIP [BUILD_DIR] | WEB [BUILD_DIR]" ;;
esac
