#!/usr/bin/env bash
# The replay tool under node against the committed golden traces, byte for byte; and, given the
# native tool, the same traces, --png frames and script errors from both.
# Usage: replay_check.sh NODE_REPLAY_JS [NATIVE_REPLAY]
set -euo pipefail
node_tool=$1 native=${2:-}
src=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
replay_node() { node "$node_tool" "$@"; }
failed=0
fail() {
  echo "FAIL: $*" >&2
  failed=1
}

for script in "$src"/tests/replay/*.script; do
  name=$(basename "$script" .script)
  golden=${script%.script}.trace
  replay_node "$script" >"$work/$name.node.trace" || fail "$name: node tool exit $?"
  if [[ -f $golden ]]; then
    cmp "$golden" "$work/$name.node.trace" && echo "golden $name: identical ($(wc -l <"$golden") lines)" ||
      fail "$name: the node trace differs from $golden"
  fi
  if [[ -n $native ]]; then
    "$native" "$script" >"$work/$name.native.trace"
    cmp "$work/$name.native.trace" "$work/$name.node.trace" && echo "native $name: identical" ||
      fail "$name: node and native traces differ"
  fi
done

# Frames as pictures: every drawn tick of one script, from both tools, byte for byte.
if [[ -n $native ]]; then
  mkdir "$work/png-node" "$work/png-native"
  replay_node --png "$work/png-node" "$src/tests/replay/shots.script" >/dev/null
  "$native" --png "$work/png-native" "$src/tests/replay/shots.script" >/dev/null
  count=$(find "$work/png-node" -name 'tick-*.png' | wc -l)
  ((count > 0)) || fail "the node tool wrote no PNG frames"
  diff -r "$work/png-native" "$work/png-node" >/dev/null && echo "png shots: $count frames identical" ||
    fail "PNG frames differ between node and native"
fi

# Malformed input: the message on standard error, exit code 2 and no trace.
printf 'frames 2\nfly 3\n' >"$work/bad.script"
set +e
replay_node "$work/bad.script" >"$work/bad.out" 2>"$work/bad.err"
code=$?
set -e
[[ $code -eq 2 ]] || fail "malformed script: exit $code, expected 2"
[[ ! -s $work/bad.out ]] || fail "malformed script: a trace was printed"
grep -q "^$work/bad.script:2: " "$work/bad.err" || fail "malformed script: message $(cat "$work/bad.err")"
if [[ -n $native ]]; then
  set +e
  "$native" "$work/bad.script" >/dev/null 2>"$work/bad.native.err"
  native_code=$?
  set -e
  [[ $native_code -eq $code ]] || fail "malformed script: native exit $native_code, node $code"
  cmp "$work/bad.native.err" "$work/bad.err" || fail "malformed script: messages differ"
fi
echo "malformed script: exit $code, $(cat "$work/bad.err")"
exit "$failed"
