#!/usr/bin/env bash
# The layers keep to their folders: game/ includes nothing but game/ and the standard library;
# media/ never names SDL's video, window, render or event calls; nothing below window/ includes
# it. Prints each breach with its file and line.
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

((status == 0)) && echo "layout: game/, media/ and window/ keep to their folders"
exit $status
