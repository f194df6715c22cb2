# shellcheck shell=bash
# Sourced by scripts/harden.sh, sanitize.sh and fuzz.sh: one build folder of the game configured
# and built quietly, with its logs kept in the folder and shown only when a step fails.
#
#   build_configure BUILD CMAKE_ARG...   configures BUILD from the repository's top
#                                        (BUILD/configure.log; printed whole on failure)
#   build_targets BUILD [TARGET...]      builds those targets, or everything, on $build_jobs
#                                        processors (BUILD/build.log; its end printed on failure)
#   "${sanitized_build_args[@]}"         the CMake arguments of a clang build under
#                                        AddressSanitizer and UndefinedBehaviorSanitizer
#   sanitizer_options ASAN UBSAN         exports the sanitizers' options, each after the
#                                        settings both scripts share (ASAN and UBSAN add to them)
#   short_suite_env                      the sound device and the shorter random-play runs of
#                                        the instrumented suites
# A failed step exits the calling script with status 1.

build_repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build_jobs=$(nproc)

build_configure() {
  local build=$1
  shift
  mkdir -p "$build"
  cmake -S "$build_repo" -B "$build" "$@" >"$build/configure.log" 2>&1 ||
    { cat "$build/configure.log"; exit 1; }
}

build_targets() {
  local build=$1
  shift
  local targets=()
  (($#)) && targets=(--target "$@")
  cmake --build "$build" -j "$build_jobs" "${targets[@]}" >"$build/build.log" 2>&1 ||
    { tail -n 60 "$build/build.log"; exit 1; }
}

# clang at -O1 with line tables only: a third of the compile time of gcc with the sanitizers,
# fast enough to run, and every report still names file and line.
# shellcheck disable=SC2034 # read by the scripts that source this one
sanitized_build_args=(
  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug
  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -gline-tables-only" -DKVONDACI_SANITIZE=ON -DKVONDACI_BUILD_BENCH=OFF
)

sanitizer_options() {
  export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1${1:+:$1}"
  export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1${2:+:$2}"
  export LSAN_OPTIONS="suppressions=$build_repo/tests/lsan.supp:print_suppressions=0"
}

short_suite_env() {
  export SDL_AUDIODRIVER=dummy
  export KVONDACI_PROPERTY_TICKS=${KVONDACI_PROPERTY_TICKS:-1000}
  export KVONDACI_DAY_TICKS=${KVONDACI_DAY_TICKS:-1500}
}
