#!/usr/bin/env bash
# Builds and runs every test: once as a normal build, once under
# AddressSanitizer and UndefinedBehaviorSanitizer, then a short fixed-seed
# run of every fuzz target. Warnings are errors here.
set -euo pipefail
# The build folders: build/ in the checkout, or QMXSETW_BUILD_DIR (made
# absolute before the cd, for fuzz.sh too).
if [ -n "${QMXSETW_BUILD_DIR:-}" ]; then
  QMXSETW_BUILD_DIR=$(realpath -m "$QMXSETW_BUILD_DIR")
  export QMXSETW_BUILD_DIR
fi
builds=${QMXSETW_BUILD_DIR:-$(cd "$(dirname "$0")/.." && pwd)/build}
cd "$(dirname "$0")/.."
bash scripts/deps.sh test
# The folders keep their layers before anything is built.
bash scripts/check_includes.sh
jobs=$(nproc)
# Line tables are all the debug information a failing test's stack needs;
# full debug information made the builds a third slower. The sanitizer
# build is optimised as the sanitizers advise (-O1): twice as fast to
# compile as -O2, and its reports keep every frame.
run() {
  local dir=$1 opt=$2; shift 2
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQMX_WERROR=ON \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$opt -g1 -DNDEBUG" "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  (cd "$dir" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$jobs")
}
run "$builds/release" -O2
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 run "$builds/sanitize" -O1 -DQMX_SANITIZE=ON
# Every fuzz target under libFuzzer, a fixed number of runs from a fixed seed.
bash scripts/fuzz.sh
