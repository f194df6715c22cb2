#!/usr/bin/env bash
# Builds the game's libraries (SDL2, SDL2_mixer, libjpeg-turbo, zlib) static for a cross
# toolchain, from Debian's own source packages, into a cache outside the checkout.
#
#   scripts/cross_deps.sh emscripten|mingw
#
# The last line of stdout is the prefix:  prefix=$(scripts/cross_deps.sh mingw | tail -1)
# The cache is ~/.cache/kvondaci-deps (KVONDACI_DEPS_CACHE names another folder). The prefix is
# named by a hash of the toolchain's version, the source package versions and this recipe (this
# script with every library's options, its check, scripts/lib/toolchains.sh,
# cmake/libraries.cmake and cmake/toolchains/), so any change builds a new prefix and an
# unchanged one is found again at once. A build goes to a temporary directory renamed into place
# at the end: an interrupted build leaves no half prefix.
# Progress goes to stderr, build logs to files. What is built names no folder of the builder's:
# the same sources give the same libraries in any cache folder.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
source "$repo/scripts/apt.sh"
source "$repo/scripts/lib/toolchains.sh"
say() { echo "cross_deps: $*" >&2; }
usage() { echo "usage: $0 $toolchain_names" >&2; }

# Debian source packages and the upstream versions the recipe below is written for, in the
# order they are built. zlib is the release itself: the security update's source is not served
# by the archive.
declare -A source_pattern=(
  [libsdl2]='2.26.*'
  [libsdl2-mixer]='2.6.*'
  [libjpeg-turbo]='1:2.1.*'
  [zlib]='1:1.2.13.dfsg-1'
)
source_order=(zlib libjpeg-turbo libsdl2 libsdl2-mixer)

# apt-get source needs deb-src entries; they go beside the deb ones of the deb822 sources file.
ensure_deb_src() {
  local sources=/etc/apt/sources.list.d/debian.sources
  if apt-cache showsrc zlib 2>/dev/null | grep '^Version:' >/dev/null; then return 0; fi
  if [[ -f $sources ]] && ! grep -q '^Types:.*deb-src' "$sources"; then
    say "adding deb-src to $sources"
    as_root sed -i 's/^Types: deb$/Types: deb deb-src/' "$sources"
  fi
  apt_wait_for_locks
  as_root apt-get update -q >&2
  if ! apt-cache showsrc zlib 2>/dev/null | grep '^Version:' >/dev/null; then
    echo "$0: apt has no source packages; add deb-src lines to the apt sources" >&2
    exit 1
  fi
}

# The newest version of a source package that matches its pattern.
resolve_version() {
  local package=$1 pattern=${source_pattern[$1]} best="" v
  while read -r v; do
    # shellcheck disable=SC2053 # the pattern is a glob on purpose
    [[ $v == $pattern ]] || continue
    if [[ -z $best ]] || dpkg --compare-versions "$v" gt "$best"; then best=$v; fi
  done < <(apt-cache showsrc "$package" | sed -n "/^Package: $package\$/,/^\$/s/^Version: //p")
  if [[ -z $best ]]; then
    echo "$0: no source package $package matching $pattern" >&2
    exit 1
  fi
  echo "$best"
}

# Sources are kept (downloaded and unpacked with Debian's patches) outside any one prefix, so a
# changed recipe rebuilds without fetching again.
fetch_source() {
  local package=$1 version=$2 dir=$cache_root/src/${1}_${2#*:}
  if [[ ! -f $dir/.unpacked ]]; then
    say "fetching $package $version"
    rm -rf "$dir"
    mkdir -p "$dir/dl"
    (cd "$dir/dl" && apt-get source -q --download-only "$package=$version" >"$dir/fetch.log" 2>&1) || {
      cat "$dir/fetch.log" >&2
      echo "$0: apt-get source $package=$version failed" >&2
      exit 1
    }
    (cd "$dir" && dpkg-source -q -x dl/*.dsc tree >"$dir/unpack.log" 2>&1) || {
      cat "$dir/unpack.log" >&2
      exit 1
    }
    rm -rf "$dir/dl"
    touch "$dir/.unpacked"
  fi
  echo "$dir/tree"
}

# What names a build: the toolchain, each source package's version and the recipe.
key_input() {
  local p
  toolchain_version
  for p in "${source_order[@]}"; do echo "$p ${version[$p]}"; done
  cat "$repo/scripts/cross_deps.sh" "$repo/scripts/cross_deps_check.sh" \
    "$repo/scripts/lib/toolchains.sh" "$repo/cmake/libraries.cmake" "$repo"/cmake/toolchains/*.cmake |
    sha256sum
}

# The compilers' flags for every library. The browser downloads the code: there the libraries
# are optimised for size. Nothing they do runs in a frame but the event poll and the mix, which
# -Oz does not slow measurably. The folders of the sources and of the build are written as
# src/ and build/ wherever a library records a file's name (__FILE__ in SDL's renderers, for
# one): -ffile-prefix-map is -fmacro-prefix-map and -fdebug-prefix-map at once.
set_flags() {
  opt_flags=(-O2)
  release_flags=()
  if [[ $toolchain == emscripten ]]; then
    opt_flags=(-Oz)
    release_flags=("-DCMAKE_C_FLAGS_RELEASE=-Oz -DNDEBUG" "-DCMAKE_CXX_FLAGS_RELEASE=-Oz -DNDEBUG")
  fi
  map_flags=("-ffile-prefix-map=$cache_root/src=src" "-ffile-prefix-map=$work=build")
}

# Configures, builds and installs one CMake project into the stage, quietly unless it fails.
# With $only_target set, only that target is built and nothing is installed: the caller copies.
only_target=""
cmake_project() {
  local name=$1 source=$2
  shift 2
  local build=$work/build-$name log=$work/$name.log t0=$SECONDS t1
  local target=() install=(cmake --install "$build")
  if [[ -n $only_target ]]; then target=(--target "$only_target") install=(true); fi
  if ! {
    CFLAGS="${map_flags[*]} ${project_cflags:-}" CXXFLAGS="${map_flags[*]}" \
      cmake -S "$source" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_TOOLCHAIN_FILE="$toolchain_path" -DCMAKE_INSTALL_PREFIX="$stage" \
      -DCMAKE_INSTALL_LIBDIR=lib -DCMAKE_PREFIX_PATH="$stage" -DBUILD_SHARED_LIBS=OFF \
      -DCMAKE_POSITION_INDEPENDENT_CODE=OFF "${release_flags[@]}" "$@" &&
      t1=$SECONDS &&
      cmake --build "$build" -j "$jobs" "${target[@]}" &&
      "${install[@]}"
  } >"$log" 2>&1; then
    tail -40 "$log" >&2
    echo "$0: building $name failed; the whole log is $log" >&2
    trap - EXIT
    exit 1
  fi
  say "  $name: configured in $((t1 - t0)) s, built in $((SECONDS - t1)) s"
}

# zlib: a dozen C files. Its CMake build needs the win32/ directory that Debian's tarball drops,
# so the library is compiled directly.
build_zlib() {
  local s=${src[zlib]} out=$work/build-zlib f objects=() zversion
  say "  zlib"
  mkdir -p "$out"
  for f in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate \
    inftrees trees uncompr zutil; do
    "$toolchain_cc" "${opt_flags[@]}" "${map_flags[@]}" -DHAVE_UNISTD_H -D_LARGEFILE64_SOURCE=1 \
      -c "$s/$f.c" -o "$out/$f.o" &
    objects+=("$out/$f.o")
  done
  wait
  "$toolchain_ar" rcs "$stage/lib/libz.a" "${objects[@]}"
  cp "$s/zlib.h" "$s/zconf.h" "$stage/include/"
  zversion=$(sed -n 's/^#define ZLIB_VERSION "\(.*\)"/\1/p' "$s/zlib.h")
  cat >"$stage/lib/pkgconfig/zlib.pc" <<EOF
prefix=\${pcfiledir}/../..
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: zlib
Description: zlib compression library
Version: $zversion
Libs: -L\${libdir} -lz
Cflags: -I\${includedir}
EOF
}

# libjpeg-turbo always builds its command-line tools, and linking each with emcc is slow: only
# the library is built, and installed by hand.
# In the browser it decodes only what the catalogue's pictures are, baseline Huffman-coded
# JPEGs of one scan at their own size, with the library's default settings: what else it can do
# is left out of the download, by its CMake option (the arithmetic decoder) and by the switches
# jmorecfg.h keeps for that (progressive and multi-scan files, scaled and other IDCTs, merged
# upsampling, colour quantisation, saved markers), undefined in a copy of the source. A picture
# that needed any of it fails with one of libjpeg's own errors, which the game reports as it does
# for any picture it cannot decode.
jpeg_left_out=(DCT_IFAST_SUPPORTED DCT_FLOAT_SUPPORTED D_MULTISCAN_FILES_SUPPORTED
  D_PROGRESSIVE_SUPPORTED SAVE_MARKERS_SUPPORTED BLOCK_SMOOTHING_SUPPORTED IDCT_SCALING_SUPPORTED
  UPSAMPLE_MERGING_SUPPORTED QUANT_1PASS_SUPPORTED QUANT_2PASS_SUPPORTED)
build_libjpeg_turbo() {
  local s=${src[libjpeg-turbo]} build=$work/build-libjpeg-turbo options=() name jpeg_cflags=""
  if [[ $toolchain == emscripten ]]; then
    # Nor the JPEGMEM variable, which it reads with sscanf: the page has no environment. (This
    # release's jinclude.h uses errno without its header when NO_GETENV is set.)
    options+=(-DWITH_ARITH_DEC=OFF)
    jpeg_cflags="-DNO_GETENV -include errno.h"
    cp -a "$s" "$work/libjpeg-turbo-src"
    s=$work/libjpeg-turbo-src
    {
      echo
      echo "/* Left out of the browser's build (kvondaci's scripts/cross_deps.sh). */"
      for name in "${jpeg_left_out[@]}"; do echo "#undef $name"; done
    } >>"$s/jmorecfg.h"
  fi
  project_cflags=${jpeg_cflags:-} only_target=jpeg-static cmake_project libjpeg-turbo "$s" \
    -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_SIMD=OFF "${options[@]}"
  cp "$build/libjpeg.a" "$stage/lib/"
  cp "$s"/{jpeglib.h,jerror.h,jmorecfg.h} "$build/jconfig.h" "$stage/include/"
  cp "$build/pkgscripts/libjpeg.pc" "$stage/lib/pkgconfig/"
}

# SDL2 keeps video, events, audio, timers, the renderers and the joysticks (the pads: XInput and
# DirectInput on Windows, the Gamepad API in the browser, with the mapping database) with each
# platform's default backends; input devices the game does not use are left out.
build_sdl2() {
  local lean=""
  local options=(
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_TESTS=OFF -DSDL2_DISABLE_UNINSTALL=ON
    -DSDL_JOYSTICK=ON -DSDL_HAPTIC=OFF -DSDL_SENSOR=OFF -DSDL_VULKAN=OFF -DSDL_CCACHE=OFF
  )
  if [[ $toolchain == mingw ]]; then
    # HIDAPI reads the pads XInput does not know (PlayStation, Switch) and brings the virtual
    # joysticks that the pad test plugs in under Wine.
    options+=(-DSDL_HIDAPI=ON)
  else
    options+=(-DSDL_HIDAPI=OFF)
  fi
  if [[ $toolchain == emscripten ]]; then
    # SDL's configure makes some 160 checks, and linking each one with emcc would take minutes.
    # Compiling them is enough: the results are the same as linked checks (compared on
    # emscripten 3.1.6) once the two link-only ones are answered: libc has iconv, and
    # --no-undefined matters only for a shared SDL.
    options+=(-DCMAKE_TRY_COMPILE_TARGET_TYPE=STATIC_LIBRARY -DHAVE_LIBICONV= -DHAVE_NO_UNDEFINED=)
    # SDL's own scanning of numbers, as where libc lacks it: libc's brings its long-double
    # number parser (11 KB of code) for SDL's few reads of hints and mapping strings.
    options+=(-DHAVE_SSCANF= -DHAVE_VSSCANF= -DHAVE_STRTOD= -DHAVE_ATOF=)
    # The page draws into its canvas itself (window/web/presenter_web.cpp): no renderer, no
    # OpenGL. SDL's own iconv serves the UTF-8 it converts; libc's brings 150 KB of CJK tables
    # along. Nor power, locale, "misc" (open URL), shared objects or the file-system paths.
    options+=(-DSDL_RENDER=OFF -DSDL_OPENGL=OFF -DSDL_OPENGLES=OFF -DSDL_SYSTEM_ICONV=OFF
      -DSDL_POWER=OFF -DSDL_LOCALE=OFF -DSDL_MISC=OFF -DSDL_LOADSO=OFF -DSDL_FILESYSTEM=OFF)
    # One thread: the browser calls the page's frames and the sound's callback itself, so SDL's
    # threads are stubs (SDL_THREADS_DISABLED, the platform SDL vets for that), and nothing asks
    # for the CPU's features. The video and audio drivers named only on request (dummy,
    # offscreen, disk) are left out; the page runs on the browser's own.
    options+=(-DSDL_THREADS=OFF -DSDL_CPUINFO=OFF -DSDL_DUMMYVIDEO=OFF -DSDL_OFFSCREEN=OFF
      -DSDL_DUMMYAUDIO=OFF -DSDL_DISKAUDIO=OFF)
    # Nor the surfaces' fast blitters, their RLE or YUV, which SDL's video code reaches (some
    # 200 KB): the page draws its canvas itself and blits no surface. SDL's switch for small
    # builds keeps the plain copy and one generic blit, so a conversion still works, slowly.
    lean=-DSDL_LEAN_AND_MEAN=1
  fi
  project_cflags=${lean:-} cmake_project SDL2 "${src[libsdl2]}" "${options[@]}"
}

# SDL2_mixer writes a .pc file only for a shared build; these say what a static link
# needs. Requires lists the packages whose .pc files exist; Libs ends with what those lack.
write_pc() {
  local name=$1 description=$2 pc_version=$3 requires=$4 libs=$5
  cat >"$stage/lib/pkgconfig/$name.pc" <<EOF
prefix=\${pcfiledir}/../..
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: $name
Description: $description
Version: $pc_version
Requires: $requires
Libs: -L\${libdir} $libs
Cflags: -I\${includedir}/SDL2
EOF
}

# The game hands the mixer its sounds as samples in the device's format (media/mixer_device.cpp:
# its own WAVE reader, SDL's audio stream, Mix_QuickLoad_RAW), so the mixer decodes nothing:
# every codec is off, WAV's too.
build_sdl2_mixer() {
  cmake_project SDL2_mixer "${src[libsdl2-mixer]}" \
    -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
    -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF \
    -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS= -DSDL2MIXER_WAVE=OFF
  write_pc SDL2_mixer "Sound mixing for SDL2" "${version[libsdl2-mixer]%%+*}" sdl2 -lSDL2_mixer
}

# Every library here is static, and the game's CMake asks pkg-config for a plain (not --static)
# link, so each .pc file's private libraries move into Libs.
make_pc_files_static() {
  local pc
  for pc in "$stage"/lib/pkgconfig/*.pc; do
    awk '
      /^Libs\.private:/ { sub(/^Libs\.private:[ \t]*/, ""); libs_private = $0; next }
      /^Requires\.private:/ { sub(/^Requires\.private:[ \t]*/, ""); requires_private = $0; next }
      { line[++n] = $0 }
      END {
        for (i = 1; i <= n; ++i) {
          if (line[i] ~ /^Libs:/ && libs_private != "") line[i] = line[i] " " libs_private
          if (line[i] ~ /^Requires:/ && requires_private != "") {
            line[i] = line[i] ", " requires_private; sub(/:[ \t]*, /, ": ", line[i]); done = 1
          }
          print line[i]
        }
        if (requires_private != "" && !done) print "Requires: " requires_private
      }' "$pc" >"$pc.new"
    mv "$pc.new" "$pc"
  done
}

# The stage checked, made to name the final prefix, and renamed into place.
check_and_install() {
  # Documentation, tools and man pages the game does not use.
  rm -rf "$stage/share/doc" "$stage/share/man"
  bash "$repo/scripts/cross_deps_check.sh" "$toolchain" "$stage" >&2 || {
    echo "$0: the smoke check failed; the build is left in $work" >&2
    trap - EXIT
    exit 1
  }
  # Paths written during the build name the stage; they are made to name the final prefix.
  grep -rlI --null -F "$stage" "$stage" | xargs -0 -r sed -i "s|$stage|$prefix|g"
  cp "$work/key.txt" "$stage/kvondaci-deps-key.txt"
  mv -T "$stage" "$prefix" 2>/dev/null || {
    # Another run finished the same prefix first: theirs is as good as ours.
    [[ -d $prefix ]] || exit 1
  }
}

main() {
  if [[ $# -ne 1 ]]; then
    usage
    exit 2
  fi
  toolchain=$1
  toolchain_select "$toolchain" || {
    echo "$0: unknown toolchain '$toolchain'" >&2
    usage
    exit 2
  }
  toolchain_path=$repo/cmake/toolchains/$toolchain_file
  # One spelling of the folder, the one the compilers see, for the prefix maps.
  cache_root=$(realpath -m "${KVONDACI_DEPS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/kvondaci-deps}")
  jobs=$(nproc)

  apt_install "${toolchain_packages[@]}" cmake ninja-build pkg-config dpkg-dev xz-utils bzip2
  ensure_deb_src

  declare -gA version src
  local p key_text
  for p in "${source_order[@]}"; do version[$p]=$(resolve_version "$p"); done
  key_text=$(key_input)
  prefix=$cache_root/$toolchain-$(sha256sum <<<"$key_text" | cut -c1-12)
  if [[ -d $prefix ]]; then
    say "up to date"
    echo "$prefix"
    exit 0
  fi

  for p in "${source_order[@]}"; do src[$p]=$(fetch_source "$p" "${version[$p]}"); done

  mkdir -p "$cache_root"
  work=$(mktemp -d "$cache_root/.build-$toolchain-XXXXXX")
  trap 'rm -rf "$work"' EXIT
  cd "$work" # a project that installs to a relative path writes here, never into the checkout
  stage=$work/prefix
  mkdir -p "$stage/lib/pkgconfig" "$stage/include"
  export KVONDACI_DEPS_PREFIX=$stage
  export NODE_PATH=/usr/share/nodejs
  # Debian's emcc runs "python3" from PATH; a version manager's shim there slows every call.
  [[ -x /usr/bin/python3 ]] && export EMSDK_PYTHON=${EMSDK_PYTHON:-/usr/bin/python3}
  printf '%s\n' "$key_text" >"$work/key.txt"
  say "building $toolchain libraries into $prefix ($jobs jobs, logs in $work while building)"
  local started=$SECONDS

  set_flags
  build_zlib
  build_libjpeg_turbo
  build_sdl2
  build_sdl2_mixer
  make_pc_files_static
  check_and_install
  say "built in $((SECONDS - started)) s"
  echo "$prefix"
}

main "$@"
