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
jobs=$(nproc)
run() {
  local dir=$1; shift
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQMX_WERROR=ON "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  (cd "$dir" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$jobs")
}
run "$builds/release"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 run "$builds/sanitize" -DQMX_SANITIZE=ON
# Every fuzz target under libFuzzer, a fixed number of runs from a fixed seed.
bash scripts/fuzz.sh
