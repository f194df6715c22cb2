#!/usr/bin/env bash
# Installs every Debian package that the build, the tests and the benchmarks need. FreeType is
# the build's alone: it rasterises the text font into glyphs the program embeds, for every target.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

packages=(
  build-essential cmake pkg-config git
  libsdl2-dev libsdl2-mixer-dev libjpeg62-turbo-dev zlib1g-dev
  libfreetype-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  xvfb xfonts-base xdotool x11-utils x11-apps x11-xserver-utils imagemagick
  weston libdecor-0-plugin-1-cairo openbox
  clang libclang-rt-14-dev
  dpkg-dev lintian desktop-file-utils appstream
  shellcheck clang-format
)

# The asset generator is built only on request; its extra packages come with --generator
# (HarfBuzz's hb-subset cuts the text font down to the game's glyphs: 8 packages, 11 MB,
# where fontTools brought 32 packages and 334 MB with numpy, scipy and sympy).
if [[ "${1:-}" == "--generator" ]]; then
  packages+=(libcairo2-dev fonts-liberation2 libharfbuzz-bin)
fi

source "$(dirname "$0")/apt.sh"
apt_install "${packages[@]}"
