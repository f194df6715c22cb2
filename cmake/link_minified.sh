#!/usr/bin/env bash
# The page's programs' link (CMake's linker launcher, cmake/web.cmake): the link command as
# given, then its JavaScript output (-o FILE.js) minified in place by Debian's terser.
#
#   link_minified.sh TERSER LINK-COMMAND...
set -euo pipefail
terser=$1
shift
"$@"
output=
while (($#)); do
  if [[ $1 == -o && $# -ge 2 ]]; then
    output=$2
  fi
  shift
done
if [[ $output != *.js ]]; then
  echo "link_minified.sh: no -o FILE.js in the link command" >&2
  exit 2
fi
NODE_PATH=/usr/share/nodejs "$terser" "$output" --compress --mangle -o "$output.min"
mv "$output.min" "$output"
