#!/usr/bin/env bash
# Builds the benchmarks (build-bench, or $QMXSETW_BUILD_DIR/bench;
# optimised) and runs them all, in about six and a half minutes; what each
# one measures is in bench/README.md. The output also goes to
# bench-results.txt in that folder.
#
# Timings depend on the machine and on what else runs on it: the header
# names the CPU and the load average at the start.
set -euo pipefail
me=bench.sh
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=scripts/lib.sh
source "$root/scripts/lib.sh"
cd "$root"
bash scripts/deps.sh bench
build=$(build_dir bench build-bench)
# -O2, not the -O3 of a plain Release build, so that the figures stay
# comparable with those measured since the first benchmarks.
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" \
      -DQMX_BUILD_BENCH=ON -DQMX_BUILD_TESTS=OFF -DQMX_WERROR=ON >/dev/null
targets=(bench_codec bench_make_image bench_link bench_discovery bench_firmware qmxdecode qmxsim)
gui=0
known=$(cmake --build "$build" --target help)
if grep -qw bench_soak <<<"$known"; then
  targets+=(bench_soak qmxsetw)
  gui=1
fi
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}"

out=$build/bench-results.txt
{
  echo "== machine"
  echo "date:    $(date -u '+%Y-%m-%d %H:%M UTC')"
  echo "commit:  $(git rev-parse --short HEAD 2>/dev/null || echo unknown)"
  echo "cpu:     $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//'), nproc $(nproc)"
  echo "kernel:  $(uname -r)"
  echo "load:    $(cut -d' ' -f1-3 /proc/loadavg)"
  cd "$build"
  echo "== CRC and decoder, in process"
  bench/bench_codec --benchmark_min_time=0.5
  echo "== qmxdecode, whole process"
  bash "$root/bench/decode_process.sh" "$build"
  echo "== serial link: turnaround and read-back efficiency"
  bench/bench_link
  echo "== discovery"
  bench/bench_discovery
  echo "== firmware download: time per block on a pty and on loopback, a whole package"
  bench/bench_firmware --benchmark_counters_tabular=true
  if [ "$gui" = 1 ]; then
    echo "== resident memory over an hour of idle poll (virtual clock)"
    bench/bench_soak --benchmark_counters_tabular=true
    echo "== idle cost of qmxsetw (offscreen, real time)"
    bash "$root/bench/idle_cost.sh" "$build"
  else
    echo "== the Qt front end is not built: no memory soak and no idle cost"
  fi
  echo "load at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
} 2>&1 | tee "$out"
