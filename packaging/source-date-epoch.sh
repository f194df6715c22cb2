#!/usr/bin/env bash
# Prints the time every file of the packages is given, in seconds since 1970 (SOURCE_DATE_EPOCH),
# so that the same sources pack to the same bytes whenever and wherever they are packed: the one
# already in the environment, else the time of the last commit, else (a tree without its git
# history, such as an unpacked source archive) the date of the newest entry of
# packaging/changelog.
#
#   packaging/source-date-epoch.sh
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
epoch=${SOURCE_DATE_EPOCH:-}
# Only this tree's own history: a copy of it lying inside another repository would otherwise
# take that one's last commit.
if [[ -z $epoch && $(git -C "$repo" rev-parse --show-toplevel 2>/dev/null) == "$repo" ]]; then
  epoch=$(git -C "$repo" log -1 --format=%ct 2>/dev/null || true)
fi
if [[ -z $epoch ]]; then
  stamp=$(sed -n 's/^ -- .*>  //p' "$repo/packaging/changelog" | head -n1)
  epoch=$(date -d "$stamp" +%s) || {
    echo "source-date-epoch: no git history and no date in packaging/changelog" >&2
    exit 1
  }
fi
[[ $epoch =~ ^[0-9]+$ ]] || { echo "source-date-epoch: '$epoch' is not a number of seconds" >&2; exit 1; }
echo "$epoch"
