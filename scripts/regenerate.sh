#!/usr/bin/env bash
# Regenerates every built-in picture, sound and icon and the contact sheet, rebuilds the game and
# the replay tool on them, makes the golden traces again from their scripts, and shows what
# changed against the last commit: git's summary, line by line the fields of the traces that
# differ, and the review sheet's changed pixels.
# Usage: scripts/regenerate.sh [--font] [BUILD_DIR]   (default build-assets)
#   --font   also cuts the text font again (only needed when the game's texts gain a character)
# Nothing changed in assets/make/, the files come out the same bytes and the traces the same.
set -euo pipefail
cd "$(dirname "$0")/.."
font=0
if [[ ${1:-} == --font ]]; then
  font=1
  shift
fi
build=${1:-build-assets}
jobs=$(nproc)

bash scripts/setup.sh --generator
mkdir -p "$build"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DKVONDACI_BUILD_GENERATOR=ON \
  -DKVONDACI_BUILD_TESTS=OFF -DKVONDACI_BUILD_BENCH=OFF >"$build/configure.log" 2>&1 ||
  { cat "$build/configure.log"; exit 1; }
quiet_build() {
  cmake --build "$build" -j "$jobs" "$@" >"$build/regenerate.log" 2>&1 ||
    { tail -n 60 "$build/regenerate.log"; exit 1; }
}
quiet_build --target regenerate-assets
((font)) && quiet_build --target cut-font
# The game and the replay tool embed the files just written.
quiet_build --target kvondaci kvondaci-replay

made=(assets/pictures assets/sounds assets/icon assets/font docs/contact-sheet.png)
traces=()
for script in tests/replay/*.script; do
  trace=${script%.script}.trace
  [[ -f $trace ]] || continue
  "$build/tools/kvondaci-replay" "$script" >"$trace"
  traces+=("$trace")
done

echo
echo "== What changed since the last commit"
git --no-pager diff --stat -- "${made[@]}" tests/replay
if git diff --quiet -- "${made[@]}" tests/replay; then
  echo "nothing: every file and every trace is the same bytes as committed"
fi

# A trace is one JSON object a line: for each line that differs, its tick and event, then the
# fields (split at commas) that differ, old (-) and new (+).
fields() { tr ',' '\n' <<<"$1"; }
for trace in "${traces[@]}"; do
  git diff --quiet -- "$trace" && continue
  echo
  echo "== $trace"
  old=$(git show "HEAD:$trace")
  mapfile -t before <<<"$old"
  mapfile -t after <"$trace"
  ((${#before[@]} == ${#after[@]})) ||
    echo "${#before[@]} lines before, ${#after[@]} now"
  changed=0
  for ((i = 0; i < ${#after[@]}; i++)); do
    [[ ${before[i]:-} == "${after[i]}" ]] && continue
    ((++changed))
    echo "line $((i + 1)): $(grep -o '"Tick":[0-9]*,"Event":"[a-z]*"' <<<"${after[i]}" || true)"
    { diff <(fields "${before[i]:-}") <(fields "${after[i]}") || true; } |
      sed -n 's/^< /  - /p; s/^> /  + /p'
  done
  echo "$changed of ${#after[@]} lines differ"
done

# The review sheet beside the committed one, the pixels that differ marked (ImageMagick's
# compare, from scripts/setup.sh).
if ! git diff --quiet -- docs/contact-sheet.png; then
  git show HEAD:docs/contact-sheet.png >"$build/contact-sheet-before.png"
  compare "$build/contact-sheet-before.png" docs/contact-sheet.png \
    "$build/contact-sheet-changes.png" 2>/dev/null || true
  echo
  echo "== docs/contact-sheet.png: the committed sheet is $build/contact-sheet-before.png,"
  echo "   the pixels that differ are red in $build/contact-sheet-changes.png"
fi

echo
echo "The review sheet: docs/contact-sheet.png. If the changes are meant, commit them with the"
echo "source change, saying why the traces changed; otherwise put them back:"
echo "  git checkout -- ${made[*]} tests/replay"
