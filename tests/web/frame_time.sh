#!/usr/bin/env bash
# The frame step in wasm under node against the same source built natively, in one run: each
# tool plays the same frames twice, alternating, and the better of its two medians counts.
# Prints both and their ratio; a measurement, nothing asserted.
# Usage: frame_time.sh NODE_FRAME_TIME_JS NATIVE_FRAME_TIME [FRAMES]
set -euo pipefail
node_tool=$1 native=$2 frames=${3:-2000}
median() { sed -n 's/.*"medianUs":\([0-9.]*\).*/\1/p'; }
best() { printf '%s\n' "$@" | sort -g | head -1; }
n1=$("$native" "$frames" | median)
w1=$(node "$node_tool" "$frames" | median)
n2=$("$native" "$frames" | median)
w2=$(node "$node_tool" "$frames" | median)
native_us=$(best "$n1" "$n2")
wasm_us=$(best "$w1" "$w2")
ratio=$(awk -v w="$wasm_us" -v n="$native_us" 'BEGIN { printf "%.2f", w / n }')
echo "frame step: native $native_us us, wasm under node $wasm_us us (median of $frames frames), ratio $ratio"
