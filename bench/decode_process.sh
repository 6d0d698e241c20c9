#!/usr/bin/env bash
# qmxdecode as a whole process on the full synthetic project image: wall
# time of RUNS runs each to standard output (discarded) and with -o to a
# listing file; median and slowest, CPU time per run, image bytes per second
# at the median, and the largest resident set of one run (GNU time).
# Usage: decode_process.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:?usage: decode_process.sh BUILD_DIR}" && pwd)
dec=$build/src/app/qmxdecode
mk=$build/bench/bench_make_image
RUNS=${RUNS:-30}

work=$(mktemp -d /tmp/qmx-decode.XXXXXX)
trap 'rm -rf "$work"' EXIT
"$mk" "$work"
img=$work/full.img
bytes=$(stat -c %s "$img")
cd "$work"

# timeit LABEL CMD...: runs CMD RUNS times; prints the median and slowest
# wall time, and the CPU time (user + system) per run over all the runs.
timeit() {
  local label=$1; shift
  local times=() i t0 t1 cpu
  "$@" >/dev/null  # the first run warms the page cache
  for ((i = 0; i < RUNS; i++)); do
    t0=$(date +%s%N)
    "$@" >/dev/null
    t1=$(date +%s%N)
    times+=($((t1 - t0)))
  done
  cpu=$( { TIMEFORMAT='%U %S'; time { for ((i = 0; i < RUNS; i++)); do "$@" >/dev/null; done; }; } 2>&1 )
  printf '%s\n' "${times[@]}" | sort -n | awk -v l="$label" -v b="$bytes" -v n="$RUNS" -v cpu="$cpu" '
    { t[NR] = $1 }
    END {
      split(cpu, c, " ")
      med = t[int((n + 1) / 2)]
      printf "%-28s wall median %7.2f ms  max %7.2f ms  cpu %6.2f ms/run  (%d runs)  %5.2f MB/s of image at the median wall\n",
        l, med / 1e6, t[n] / 1e6, (c[1] + c[2]) * 1000 / n, n, b / (med / 1e9) / 1e6
    }'
}

echo "image: $bytes bytes"
timeit "/bin/true (process baseline)" /bin/true
timeit "qmxdecode IMAGE" "$dec" "$img"
timeit "qmxdecode IMAGE -o LISTING" "$dec" "$img" -o "$work/listing.txt"
echo "listing: $(stat -c %s "$work/listing.txt") bytes"
/usr/bin/time -f "largest resident set: %M KiB" "$dec" "$img" 2>&1 >/dev/null | tail -1
