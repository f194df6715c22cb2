#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer, UndefinedBehaviorSanitizer) and runs each
# for a while, on a corpus seeded from the built-in pictures and sounds, the replay scripts and
# the game's texts.
# Usage: scripts/fuzz.sh [SECONDS_PER_TARGET] [BUILD_DIR]   (defaults 10 and build-fuzz)
# Targets run side by side, one per processor. The corpus grows in BUILD_DIR/corpus across runs;
# an input that breaks a target is saved as BUILD_DIR/artifacts/TARGET-crash-… (or -leak-,
# -timeout-, -oom-) and the script fails; replay it with BUILD_DIR/tests/fuzz/fuzz_TARGET FILE,
# and once fixed keep it in tests/fuzz/regressions/TARGET/, which every run tries first.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/build.sh
seconds=${1:-10}
build=${2:-build-fuzz}
jobs=$(nproc)
targets=(jpeg bmp wave unpack script utf8 limiter)

build_configure "$build" "${sanitized_build_args[@]}" -DKVONDACI_FUZZ=ON -DKVONDACI_BUILD_TESTS=OFF
build_targets "$build" "${targets[@]/#/fuzz_}"

# Seeds: every real asset of the kind, the pictures followed by their item's eight settings
# bytes (pattern width, height, skips, transparent, draw x, y, strength; see picture_fuzz.h).
seeds="$build/seeds"
rm -rf "$seeds"
mkdir -p "$seeds"/{jpeg,bmp,wave,unpack,script,utf8,limiter} "$build/artifacts"
picture_seed() {  # KIND FILE SETTINGS
  { cat "assets/pictures/$2"; printf "$3"; } >"$seeds/$1/$2"
}
picture_seed jpeg background.jpg '\0\0\0\0\1\0\0\x90'
picture_seed jpeg add.jpg '\0\0\0\0\0\x20\x14\x40'
picture_seed jpeg logo.jpg '\0\0\0\0\0\0\0\x90'
picture_seed bmp cur.bmp '\0\0\0\0\1\xfe\xfe\x90'
picture_seed bmp kvondak01.bmp '\x2e\x4e\0\0\1\x10\x10\x90'
picture_seed bmp kvsmrt.bmp '\x2e\x4e\0\0\1\x4b\x20\x90'
picture_seed bmp gameover.bmp '\0\0\0\0\1\x1a\x13\x80'
cp assets/sounds/*.wav "$seeds/wave/"
# Small seeds beside the real ones: the fuzzer mutates them hundreds of times faster.
le16() { printf '\\x%02x\\x%02x' $(($1 & 255)) $((($1 >> 8) & 255)); }
le32() { printf '\\x%02x\\x%02x\\x%02x\\x%02x' $(($1 & 255)) $((($1 >> 8) & 255)) \
  $((($1 >> 16) & 255)) $((($1 >> 24) & 255)); }
small_wave() {  # RATE CHANNELS BITS FRAMES
  local n=$(($2 * $3 / 8 * $4))
  printf "RIFF$(le32 $((36 + n)))WAVEfmt $(le32 16)$(le16 1)$(le16 "$2")$(le32 "$1")"
  printf "$(le32 $(($1 * $2 * $3 / 8)))$(le16 $(($2 * $3 / 8)))$(le16 "$3")data$(le32 $n)"
  head -c "$n" /dev/urandom
}
small_wave 22050 1 8 10 >"$seeds/wave/small-8-mono.wav"
small_wave 44100 2 16 10 >"$seeds/wave/small-16-stereo.wav"
# The packer takes mono files; what it makes of them is what the unpacker's mutations start from.
small_wave 22050 1 16 40 >"$seeds/unpack/small-16-mono.wav"
cp "$seeds/wave/small-8-mono.wav" assets/sounds/9mm.wav "$seeds/unpack/"
# A 3 × 2 bitmap, cut into 1 × 1 patterns, and 2 × 1 ones with a skip of 1.
small_bmp() {
  printf "BM$(le32 78)$(le32 0)$(le32 54)$(le32 40)$(le32 3)$(le32 2)$(le16 1)$(le16 24)"
  printf "$(le32 0)$(le32 24)$(le32 0)$(le32 0)$(le32 0)$(le32 0)"
  printf '\xff\0\xff\x10\x20\x30\0\0\0\0\0\0\x01\x02\x03\xff\0\xff\xff\xff\xff\0\0\0'
}
{ small_bmp; printf '\1\1\0\0\1\0\0\x90'; } >"$seeds/bmp/small-1x1.bmp"
{ small_bmp; printf '\2\1\1\0\0\xff\0\x40'; } >"$seeds/bmp/small-2x1-skip.bmp"
cp tests/replay/*.script "$seeds/script/"
# The game's own texts, and one of each length with a few malformed bytes.
printf 'Nov\xc3\xa1 hra: Enter Ukon\xc4\x8dit: ESC \xc4\x8cas: 99' >"$seeds/utf8/texts"
printf 'a\xc2\x80\xe2\x82\xac\xf0\x9f\x98\x80\xc0\x80\xed\xa0\x80\xf4\x90\x80\x80\x80\xe2\x82' \
  >"$seeds/utf8/lengths"

sanitizer_options
fuzz_one() {  # BUILD SECONDS TARGET
  local build=$1 seconds=$2 target=$3 dict=() inputs=("$1/corpus/$3" "$1/seeds/$3")
  mkdir -p "$build/corpus/$target"
  [[ -f "tests/fuzz/$target.dict" ]] && dict=(-dict="tests/fuzz/$target.dict")
  # Every input that once broke a target is run again first, with the seeds.
  [[ -d "tests/fuzz/regressions/$target" ]] && inputs+=("tests/fuzz/regressions/$target")
  if "$build/tests/fuzz/fuzz_$target" "${inputs[@]}" \
    -seed=1 -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=1024 \
    -print_final_stats=1 -artifact_prefix="$build/artifacts/$target-" "${dict[@]}" \
    >"$build/fuzz-$target.log" 2>&1; then
    echo "fuzz_$target: $(grep -o 'stat::number_of_executed_units: *[0-9]*' "$build/fuzz-$target.log" |
      grep -o '[0-9]*$') inputs in ${seconds} s, $(ls "$build/corpus/$target" | wc -l) in the corpus, no fault"
  else
    echo "fuzz_$target FAILED:"
    grep -v '^#[0-9]' "$build/fuzz-$target.log" | tail -n 60
    return 1
  fi
}
export -f fuzz_one
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c "fuzz_one '$build' '$seconds' {}"
