#!/usr/bin/env bash
# `cmake --install` of a built tree into a fresh prefix: the binary, the desktop entry that
# matches the window's class, the icon in two sizes and AppStream metadata of version 1.0.0.0,
# all named by the reverse-DNS id; desktop-file-validate and appstreamcli validate --pedantic
# print nothing but their success, for the metadata as installed (no site address) and as
# written with one, with its homepage and screenshots.
#
#   install_test.sh BUILD_DIR VERSION
set -uo pipefail

readonly build_dir=$1
readonly version=$2
readonly app_id=cz.kvondaci.kvondaci
readonly site=https://example.org/games/kvondaci/
repo=$(cd "$(dirname "$0")/../.." && pwd)
readonly repo
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

fail() {
  echo "FAIL (install): $*" >&2
  exit 1
}

for tool in appstreamcli desktop-file-validate identify; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/setup.sh installs it)"
done

cmake --install "$build_dir" --prefix "$prefix/usr" >"$prefix/install.log" 2>&1 || {
  cat "$prefix/install.log" >&2
  fail "cmake --install failed"
}
root=$prefix/usr

[[ -x "$root/bin/kvondaci" ]] || fail "no executable bin/kvondaci"

desktop="$root/share/applications/$app_id.desktop"
[[ -f "$desktop" ]] || fail "no desktop entry $app_id.desktop"
[[ ! -e "$root/share/applications/kvondaci.desktop" ]] || fail "the old kvondaci.desktop is installed too"
for line in "Exec=kvondaci" "Icon=$app_id" "StartupWMClass=kvondaci" "Name=Kvondáci" "Type=Application"; do
  grep -qx "$line" "$desktop" || fail "the desktop entry lacks $line"
done
if ! out=$(desktop-file-validate "$desktop" 2>&1) || [[ -n "$out" ]]; then
  fail "desktop-file-validate $desktop: $out"
fi

for size in 32 128; do
  icon="$root/share/icons/hicolor/${size}x${size}/apps/$app_id.png"
  [[ -f "$icon" ]] || fail "no ${size}x${size} icon"
  [[ $(identify -format '%wx%h' "$icon") == "${size}x${size}" ]] || fail "$icon is not ${size}x${size}"
done

# appstreamcli's whole output is its one line of success: no hint, not even a pedantic one.
validate() {
  local out
  out=$(appstreamcli validate --pedantic --no-net "$1" 2>&1) ||
    fail "appstreamcli validate $1 failed: $out"
  [[ $out == "✔ Validation was successful." ]] || fail "appstreamcli validate $1 says more: $out"
}

metainfo="$root/share/metainfo/$app_id.metainfo.xml"
[[ -f "$metainfo" ]] || fail "no AppStream metadata $app_id.metainfo.xml"
validate "$metainfo"
# The installed tree as a whole: the desktop entry the metadata launches is found beside it.
out=$(appstreamcli validate-tree --pedantic --no-net "$prefix" 2>&1) ||
  fail "appstreamcli validate-tree failed: $out"
[[ $out == "✔ Validation was successful." ]] || fail "appstreamcli validate-tree says more: $out"
# fixed string, and whether it is in the metadata installed with no site address
checks=(
  "<id>$app_id</id>" yes
  "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" yes
  "<release version=\"$version\"" yes
  "<id>kvondaci</id>" yes
  "<control>touch</control>" yes
  "<control>gamepad</control>" yes
  "<url type=\"homepage\">" no
  "<screenshot" no
)
for ((i = 0; i < ${#checks[@]}; i += 2)); do
  if [[ ${checks[i + 1]} == yes ]]; then
    grep -qF -- "${checks[i]}" "$metainfo" || fail "the metadata lacks ${checks[i]}"
  else
    ! grep -qF -- "${checks[i]}" "$metainfo" || fail "the metadata has ${checks[i]} with no site address"
  fi
done

# The same metadata written with a site address, the slash left off: the homepage and the two
# screenshots under it, and still nothing but success.
with_site="$prefix/with-site/$app_id.metainfo.xml"
mkdir -p "$(dirname "$with_site")"
cmake "-DSOURCE=$repo/window/desktop/data/$app_id.metainfo.xml.in" "-DOUTPUT=$with_site" \
  "-DAPP_ID=$app_id" "-DSUMMARY=A small shooting-gallery game" "-DVERSION=$version" \
  "-DSITE_URL=${site%/}" -P "$repo/window/desktop/metainfo.cmake" >"$prefix/metainfo.log" 2>&1 ||
  fail "metainfo.cmake with a site address: $(cat "$prefix/metainfo.log")"
validate "$with_site"
grep -qF "<url type=\"homepage\">$site</url>" "$with_site" || fail "no homepage $site in the metadata"
for shot in screenshot-playing.png screenshot-over.png; do
  grep -qF ">$site$shot</image>" "$with_site" || fail "no screenshot $site$shot in the metadata"
done
[[ $(grep -c "<caption>" "$with_site") -eq 2 ]] || fail "the screenshots lack their captions"
# Without SITE_URL, metainfo.cmake writes what the build installed.
cmake "-DSOURCE=$repo/window/desktop/data/$app_id.metainfo.xml.in" "-DOUTPUT=$prefix/plain.xml" \
  "-DAPP_ID=$app_id" "-DSUMMARY=A small shooting-gallery game" "-DVERSION=$version" \
  -P "$repo/window/desktop/metainfo.cmake" >/dev/null 2>&1 || fail "metainfo.cmake without a site address failed"
cmp -s "$prefix/plain.xml" "$metainfo" ||
  fail "metainfo.cmake without a site address differs from the installed metadata"
# A site address that is none: a clear error and no file.
if cmake "-DSOURCE=$repo/window/desktop/data/$app_id.metainfo.xml.in" "-DOUTPUT=$prefix/bad.xml" \
  "-DAPP_ID=$app_id" "-DSUMMARY=x" "-DVERSION=$version" "-DSITE_URL=ftp://example.org/" \
  -P "$repo/window/desktop/metainfo.cmake" >"$prefix/bad.log" 2>&1; then
  fail "metainfo.cmake took ftp://example.org/ as a site address"
fi
grep -q "not an http or https address" "$prefix/bad.log" || fail "no clear error: $(cat "$prefix/bad.log")"
[[ ! -e "$prefix/bad.xml" ]] || fail "metainfo.cmake wrote a file for a bad site address"

echo "ok (install): binary, desktop entry, icons 32 and 128, metadata of version $version as $app_id;" \
  "validators clean with and without a site address"
