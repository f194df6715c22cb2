#!/usr/bin/env bash
# Runs one Windows console program under Wine in a prefix of its own and passes on its exit code.
#
#   wine_run.sh PROGRAM.exe ARGS...
#   wine_run.sh --compare EXPECTED PROGRAM.exe ARGS...   standard output must equal EXPECTED
#                                                       byte for byte (no carriage returns)
set -uo pipefail

expected=""
if [[ ${1:-} == --compare ]]; then
  expected=$2
  shift 2
fi
[[ $# -ge 1 ]] || { echo "usage: $0 [--compare EXPECTED] PROGRAM.exe ARGS..." >&2; exit 2; }

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/windows/wine_prefix.sh
source "$here/wine_prefix.sh"
work=$(mktemp -d)
trap 'wine_prefix_end; rm -rf "$work"' EXIT
wine_prefix_setup "$work" || exit 1
# Console programs need no display; Wine opens none when there is none.
unset DISPLAY WAYLAND_DISPLAY

if [[ -z $expected ]]; then
  wine "$@"
  exit $?
fi
wine "$@" >"$work/out"
rc=$?
((rc == 0)) || { echo "FAIL: $1 exited with code $rc" >&2; exit 1; }
if ! cmp -s "$expected" "$work/out"; then
  crs=$(tr -cd '\r' <"$work/out" | wc -c)
  echo "FAIL: the output differs from $expected ($crs carriage returns in it):" >&2
  diff -u "$expected" "$work/out" | head -n 40 >&2
  exit 1
fi
echo "ok: output equals $expected byte for byte ($(wc -c <"$expected") bytes)"
