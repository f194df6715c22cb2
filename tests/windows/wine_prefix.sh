# Sourced by the Windows tests: a Wine prefix of this run's own, copied from one made once per
# Wine version and kept outside the checkout (wineboot takes a few seconds the first time).
#
#   source tests/windows/wine_prefix.sh; wine_prefix_setup DIR    # exports WINEPREFIX=DIR/prefix
#   ... wine ...;  wine_prefix_end                                 # ends this prefix's wineserver
#
# Each run has its own prefix, so runs in parallel never share a wineserver (which would hold
# the first run's display).

wine_prefix_cache_root=${KVONDACI_WINE_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/kvondaci-wine}

wine_prefix_setup() {
  local dir=$1 version cached
  command -v wine >/dev/null || { echo "wine is not installed (scripts/windows.sh installs it)" >&2; return 1; }
  export WINEDEBUG=-all WINEARCH=win64
  # No Mono or Gecko installer dialogs: the programs need neither.
  export WINEDLLOVERRIDES="mscoree,mshtml="
  version=$(wine --version)
  cached=$wine_prefix_cache_root/${version// /_}
  if [[ ! -f $cached/.complete ]]; then
    local fresh
    mkdir -p "$wine_prefix_cache_root"
    fresh=$(mktemp -d "$wine_prefix_cache_root/.boot-XXXXXX")
    echo "wine_prefix: making a Wine prefix for $version (once)" >&2
    if ! (WINEPREFIX=$fresh/prefix DISPLAY= wineboot -i >/dev/null 2>&1 &&
      WINEPREFIX=$fresh/prefix wineserver -w); then
      rm -rf "$fresh"
      echo "wine_prefix: wineboot failed" >&2
      return 1
    fi
    touch "$fresh/prefix/.complete"
    # Another run may have finished the same prefix first; theirs is as good.
    mv -T "$fresh/prefix" "$cached" 2>/dev/null || true
    rm -rf "$fresh"
  fi
  cp -a "$cached" "$dir/prefix"
  export WINEPREFIX=$dir/prefix
}

wine_prefix_end() {
  [[ -n ${WINEPREFIX:-} && -d $WINEPREFIX ]] || return 0
  wineserver -k 2>/dev/null
  wineserver -w 2>/dev/null
}
