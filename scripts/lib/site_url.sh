# shellcheck shell=bash
# The variables it sets are the sourcing script's to read.
# shellcheck disable=SC2034
# Sourced by scripts/web.sh and packaging/make-deb.sh: their --site-url option, the address the
# page will be published at, read and checked the same way for the page's head and the package's
# metadata.
#
#   site_url_option ARG...   where the arguments start with --site-url URL or --site-url=URL,
#                            sets site_url to URL and site_url_words to the words it took (2 or
#                            1); returns 1 where they start with another word, 2 where the URL
#                            is missing
#   site_url_check PROGRAM   exits with status 2 and says why where site_url is set and is not
#                            an http or https address that can stand in markup as it is (no
#                            blanks, quotes or markup)

site_url=
site_url_words=0

site_url_option() {
  case "${1-}" in
    --site-url)
      (($# >= 2)) || return 2
      site_url=$2
      site_url_words=2
      ;;
    --site-url=*)
      site_url=${1#--site-url=}
      site_url_words=1
      ;;
    *) return 1 ;;
  esac
}

site_url_check() {
  if [[ -n $site_url && ! $site_url =~ ^https?://[^[:space:]\"\'\<\>\&]+$ ]]; then
    echo "$1: --site-url: not an http or https address: $site_url" >&2
    exit 2
  fi
}
