#!/usr/bin/env bash
# Builds the Debian package of the game: a Release build in build-deb/ with Debian's hardening
# flags and the Debian layout, then CPack. Prints the package's path.
#
#   packaging/make-deb.sh [--site-url URL]
#
# --site-url: the address the browser build's folder is published at (as scripts/web.sh takes
# it); the AppStream metadata then names it as the homepage, with the store screenshots that lie
# there. Without it, both are left out.
#
# The same sources give the same bytes whenever and wherever they are built: every file time in
# the package is SOURCE_DATE_EPOCH, the last commit's unless set (packaging/source-date-epoch.sh),
# and the modes do not follow the umask of the one who builds. CMAKE_BUILD_PARALLEL_LEVEL sets
# the build's jobs (all cores unless set).
set -euo pipefail

cd "$(dirname "$0")/.."
readonly build_dir=build-deb
source scripts/lib/site_url.sh
while (($#)); do
  site_url_option "$@" || { echo "usage: $0 [--site-url URL]" >&2; exit 2; }
  shift "$site_url_words"
done
site_url_check "$0"
umask 022

for tool in cmake cpack dpkg-buildflags dpkg-shlibdeps gzip; do
  command -v "$tool" >/dev/null || {
    echo "make-deb: $tool is missing (scripts/setup.sh installs it)" >&2
    exit 1
  }
done

# The compiler and linker flags every Debian package is built with: stack protector, fortified
# functions, read-only relocations and immediate binding.
export DEB_BUILD_MAINT_OPTIONS="hardening=+all"
cxx_flags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
ld_flags=$(dpkg-buildflags --get LDFLAGS)
SOURCE_DATE_EPOCH=$(packaging/source-date-epoch.sh)
export SOURCE_DATE_EPOCH

cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DKVONDACI_DEBIAN_LAYOUT=ON \
  -DKVONDACI_BUILD_TESTS=OFF -DKVONDACI_BUILD_BENCH=OFF -DKVONDACI_BUILD_GENERATOR=OFF \
  -DKVONDACI_SANITIZE=OFF -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON -DKVONDACI_SITE_URL="$site_url" \
  -DCMAKE_CXX_FLAGS="$cxx_flags" -DCMAKE_EXE_LINKER_FLAGS="$ld_flags" \
  -DCMAKE_STRIP="$PWD/packaging/strip.sh"
cmake --build "$build_dir" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" --target kvondaci
rm -f "$build_dir"/kvondaci_*.deb
cpack --config "$build_dir/CPackConfig.cmake" -B "$build_dir" -G DEB
ls "$PWD/$build_dir"/kvondaci_*.deb
