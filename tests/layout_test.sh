#!/usr/bin/env bash
# The layers keep to their folders: game/ includes nothing but game/ and the standard library;
# media/ never names SDL's video, window, render or event calls; nothing below window/ includes
# it. The tests mirror them: every unit test file lies in the folder of the layer it tests, one
# named after a source file beside that file's layer, and each is built. UTF-8 is decoded in
# media/utf8.cpp alone (the browser tests' installed packages, tests/web/node_modules/, are not
# ours). Prints each breach with its file and line.
#
#   layout_test.sh SOURCE_DIR
set -uo pipefail
cd "$1" || exit 2
status=0

breach() {
  echo "layout: $1" >&2
  status=1
}

# Standard headers have neither a ".h" nor a folder in their name.
while IFS= read -r line; do
  breach "game/ includes outside the rules: $line"
done < <(grep -Hn '^[[:space:]]*#[[:space:]]*include' game/*.h game/*.cpp |
  grep -Ev '#[[:space:]]*include[[:space:]]+("game/[^"]+"|<[a-z_]+>)')

while IFS= read -r line; do
  breach "media/ names SDL video or events: $line"
done < <(grep -HnE '\bSDL_[A-Za-z0-9_]*(Window|Render|Texture|Event|Mouse|Keyboard|Cursor|Display|Video|GL_)[A-Za-z0-9_]*' \
  media/*.h media/*.cpp | grep -v '^[^:]*:[0-9]*:[[:space:]]*//')

while IFS= read -r line; do
  breach "a lower layer includes window/: $line"
done < <(grep -HnE '#[[:space:]]*include[[:space:]]+"window/' game/* media/* assets/*.h assets/*.cpp tools/*.h tools/*.cpp)

# The tests' folders: tests/L/ holds the tests of L/, for L one of these. window/ has three:
# what every target shares, desktop/ (Linux and Windows) and web/ (the browser).
test_layers=(game assets media tools window window/desktop window/web)
is_layer() {
  local l
  for l in "${test_layers[@]}"; do [[ $1 == "$l" ]] && return 0; done
  return 1
}

while IFS= read -r file; do
  rel=${file#tests/}
  layer=$(dirname "$rel")
  if [[ $rel != */* ]] || ! is_layer "$layer"; then
    breach "a unit test outside the layers' folders (tests/game/, tests/media/, ...): $file"
    continue
  fi
  # Named after a source file: it lies in that file's layer.
  name=$(basename "$file" _test.cpp)
  homes=()
  for l in "${test_layers[@]}"; do
    [[ -e $l/$name.cpp || -e $l/$name.h ]] && homes+=("$l")
  done
  if ((${#homes[@]} > 0)) && [[ " ${homes[*]} " != *" $layer "* ]]; then
    breach "$file tests ${homes[*]}/$name, so it belongs in tests/${homes[0]}/"
  fi
  grep -q "^[[:space:]]*$rel\b" tests/CMakeLists.txt ||
    breach "$file is not built: tests/CMakeLists.txt does not list $rel"
done < <(find tests -name '*_test.cpp' -not -path 'tests/e2e/*' -not -path 'tests/web/*' \
  -not -path 'tests/windows/*' -not -path 'tests/fuzz/*' | sort)

# Every file of window/ lies where its target needs it: the browser's own files in web/, the
# desktop's in desktop/, and window/ itself compiles for every target, so names nothing of
# one platform's alone.
while IFS= read -r line; do
  breach "a file of window/ that every target builds names a desktop or browser part: $line"
done < <(grep -HnE '#[[:space:]]*include[[:space:]]+("window/(desktop|web)/|<emscripten)' \
  window/*.h window/*.cpp)
while IFS= read -r line; do
  breach "the desktop's files name the browser's: $line"
done < <(grep -HnE '#[[:space:]]*include[[:space:]]+("window/web/|<emscripten)' \
  window/desktop/*.h window/desktop/*.cpp)
while IFS= read -r line; do
  breach "the browser's files name the desktop's: $line"
done < <(grep -HnE '#[[:space:]]*include[[:space:]]+"window/desktop/' window/web/*.h window/web/*.cpp)

# A test includes no layer above the one it tests: the game's tests only game/, the lower
# layers' neither window/ nor tools/, and window/ and tools/ not each other.
layers_above() {
  case $1 in
  game) echo 'assets|media|tools|window' ;;
  assets | media) echo 'tools|window' ;;
  tools) echo 'window' ;;
  window*) echo 'tools' ;;
  esac
}
for layer in "${test_layers[@]}"; do
  [[ -d tests/$layer ]] || continue
  while IFS= read -r line; do
    breach "tests/$layer/ includes a layer above $layer/: $line"
  done < <(grep -HnE "#[[:space:]]*include[[:space:]]+\"($(layers_above "$layer"))/" \
    tests/"$layer"/*.cpp tests/"$layer"/*.h 2>/dev/null)
done

# One UTF-8 decoder: nowhere else are lead and continuation bytes told apart by their top bits,
# nor a replacement character made.
while IFS= read -r line; do
  breach "UTF-8 decoded outside media/utf8.cpp: $line"
done < <(grep -rHniE '&[[:space:]]*0x(C0|E0|F0|F8)\b|0xFFFD' --include='*.cpp' --include='*.h' \
  --include='*.c' --include='*.js' --include='*.mjs' --exclude-dir=node_modules \
  game media window tools assets bench tests web |
  grep -vE '^media/utf8\.(cpp|h):' | grep -v '^[^:]*:[0-9]*:[[:space:]]*//')

((status == 0)) && echo "layout: the layers and their tests keep to their folders; UTF-8 is decoded in one place"
exit $status
