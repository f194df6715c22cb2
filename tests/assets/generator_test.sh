#!/usr/bin/env bash
# The generator, run into an empty folder, writes exactly the committed pictures, sounds, icon
# and review sheet, and every one of them: a change to assets/make/ that was not regenerated
# (scripts/regenerate.sh), or a generator that no longer gives the same bytes, fails here.
# Usage: generator_test.sh SOURCE_DIR KVONDACI_MAKE_ASSETS WORK_DIR
set -euo pipefail
src=$1 make=$2 work=$3
rm -rf "$work"
mkdir -p "$work"
"$make" --assets "$work/assets" >"$work/make.log"
"$make" --assets "$work/assets" --contact-sheet "$work/contact-sheet.png" >>"$work/make.log"
failed=0 same=0
check() {  # WRITTEN COMMITTED
  if [[ ! -e $2 ]]; then
    echo "written, but not committed: ${2#"$src/"}"
    failed=1
  elif [[ ! -e $1 ]]; then
    echo "committed, but no longer written: ${2#"$src/"}"
    failed=1
  elif ! cmp -s "$1" "$2"; then
    echo "not the committed bytes: ${2#"$src/"}"
    failed=1
  else
    ((++same))
  fi
}
for dir in pictures sounds icon; do
  for file in "$src/assets/$dir"/* "$work/assets/$dir"/*; do
    name=${file##*/}
    [[ $file == "$work"/* && -e $src/assets/$dir/$name ]] && continue  # seen from the other side
    check "$work/assets/$dir/$name" "$src/assets/$dir/$name"
  done
done
check "$work/contact-sheet.png" "$src/docs/contact-sheet.png"
((failed)) && exit 1
echo "the generator writes the committed bytes of all $same files"
