#!/usr/bin/env bash
# The tree keeps to its own rules: every shell script passes shellcheck at warning level (the
# scripts it sources followed), and every C and C++ source is as .clang-format lays it out.
# Prints each finding; changes nothing.
#
#   scripts/lint.sh
#
# To lay the C and C++ sources out: clang-format -i FILE... (scripts/setup.sh installs both tools).
set -uo pipefail
cd "$(dirname "$0")/.." || exit 2

for tool in git shellcheck clang-format; do
  command -v "$tool" >/dev/null || { echo "lint: $tool is missing (scripts/setup.sh installs it)" >&2; exit 1; }
done

# The files git knows, with the new ones it does not ignore, that are still there.
tree_files() {
  git ls-files -z --cached --others --exclude-standard "$@" |
    while IFS= read -r -d '' file; do
      [[ -f $file ]] && printf '%s\0' "$file"
    done
}

# Scripts by name, and the others by their first line (.ci/run).
shell_scripts() {
  local file first
  while IFS= read -r -d '' file; do
    if [[ $file == *.sh ]]; then
      printf '%s\0' "$file"
    else
      IFS= read -r first <"$file" 2>/dev/null || continue
      [[ $first =~ ^#!.*[/\ ](ba|da)?sh([[:space:]]|$) ]] && printf '%s\0' "$file"
    fi
  done < <(tree_files)
}

status=0
mapfile -d '' scripts < <(shell_scripts)
mapfile -d '' sources < <(tree_files -- '*.c' '*.cc' '*.cpp' '*.h' '*.hpp')

# -x with the repository as the base of the "shellcheck source=" paths.
if shellcheck -S warning -x "${scripts[@]}"; then
  echo "lint: ${#scripts[@]} shell scripts pass shellcheck -S warning"
else
  echo "lint: shellcheck found the warnings above (scripts/lint.sh runs it from the repository's top)" >&2
  status=1
fi

if clang-format --dry-run --Werror "${sources[@]}"; then
  echo "lint: ${#sources[@]} C and C++ sources as .clang-format lays them out ($(clang-format --version))"
else
  echo "lint: clang-format would change the files above: clang-format -i FILE..." >&2
  status=1
fi
exit $status
