#!/usr/bin/env bash
# `cmake --install` of a built tree into a fresh prefix: the binary, the desktop entry that
# matches the window's class, the icon in two sizes and AppStream metadata of version 1.0.0.0.
#
#   install_test.sh BUILD_DIR VERSION
set -uo pipefail

readonly build_dir=$1
readonly version=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

fail() {
  echo "FAIL (install): $*" >&2
  exit 1
}

cmake --install "$build_dir" --prefix "$prefix" >"$prefix.log" 2>&1 || {
  cat "$prefix.log" >&2
  rm -f "$prefix.log"
  fail "cmake --install failed"
}
rm -f "$prefix.log"

[[ -x "$prefix/bin/kvondaci" ]] || fail "no executable bin/kvondaci"

desktop="$prefix/share/applications/kvondaci.desktop"
[[ -f "$desktop" ]] || fail "no desktop entry"
for line in "Exec=kvondaci" "Icon=kvondaci" "StartupWMClass=kvondaci" "Name=Kvondáci" "Type=Application"; do
  grep -qx "$line" "$desktop" || fail "the desktop entry lacks $line"
done

for size in 32 128; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/kvondaci.png"
  [[ -f "$icon" ]] || fail "no ${size}x${size} icon"
  [[ $(identify -format '%wx%h' "$icon") == "${size}x${size}" ]] || fail "$icon is not ${size}x${size}"
done

metainfo="$prefix/share/metainfo/kvondaci.metainfo.xml"
[[ -f "$metainfo" ]] || fail "no AppStream metadata"
grep -q "<release version=\"$version\"" "$metainfo" || fail "the metadata's release is not $version"
grep -q '<launchable type="desktop-id">kvondaci.desktop</launchable>' "$metainfo" ||
  fail "the metadata does not name the desktop entry"

echo "ok (install): binary, desktop entry, icons 32 and 128, metadata of version $version"
