#!/usr/bin/env bash
# The --site-url option as web.sh and make-deb.sh read it (scripts/lib/site_url.sh): each row
# the arguments, then the exit status and what the scripts are left with, the address or the
# start of the message on standard error. A bad address is refused with a clear line and never
# reaches the build.
#
#   site_url_test.sh SOURCE_DIR
set -uo pipefail
cd "$1" || exit 2
status=0

# As the scripts loop: every argument must be the option, then the address is checked.
read_args() {
  source scripts/lib/site_url.sh
  while (($#)); do
    site_url_option "$@" || { echo "usage" >&2; exit 2; }
    shift "$site_url_words"
  done
  site_url_check prog
  echo "site_url=$site_url"
}

check() {
  local want_status=$1 want=$2 got got_status
  shift 2
  got=$( (read_args "$@") 2>&1)
  got_status=$?
  if [[ $got_status != "$want_status" || $got != "$want"* ]]; then
    echo "site_url: $* gave $got_status '$got', not $want_status '$want'" >&2
    status=1
  fi
}

check 0 "site_url="
check 0 "site_url=https://example.org/games/kvondaci/" --site-url https://example.org/games/kvondaci/
check 0 "site_url=http://example.org" --site-url=http://example.org
check 0 "site_url=https://b.org/" --site-url https://a.org/ --site-url=https://b.org/
check 2 "usage" --site-url
check 2 "usage" --site-url-typo=https://example.org/
check 2 "usage" https://example.org/
check 2 "prog: --site-url: not an http or https address: ftp://example.org/" --site-url ftp://example.org/
check 2 "prog: --site-url: not an http or https address: https://a.org/x y" "--site-url=https://a.org/x y"
check 2 "prog: --site-url: not an http or https address: https://a.org/\"" '--site-url=https://a.org/"'
check 2 "prog: --site-url: not an http or https address: https://a.org/<b>" "--site-url" "https://a.org/<b>"
check 2 "prog: --site-url: not an http or https address: example.org" --site-url example.org

((status == 0)) && echo "site_url: every row as expected"
exit "$status"
