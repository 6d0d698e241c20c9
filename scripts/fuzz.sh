#!/usr/bin/env bash
# Builds the fuzz targets (tests/fuzz, libFuzzer under AddressSanitizer and
# UndefinedBehaviorSanitizer, clang) in build/fuzz (or $QMXSETW_BUILD_DIR/fuzz)
# and runs them.
#
#   scripts/fuzz.sh [TARGET...]
#       the test command's run: each target from a fixed seed for a fixed
#       number of runs (FUZZ_RUNS, default the table's), then over its saved
#       regression inputs (tests/fuzz/regressions/TARGET). Repeatable.
#   scripts/fuzz.sh --long [TARGET...]
#       a campaign: FUZZ_EXECS executions per target in total (default 10
#       million) on FUZZ_JOBS processes (default 2), on a corpus kept in
#       FUZZ-BUILD/corpus/TARGET and seeded from the simulated device's
#       replies; FUZZ_SECONDS, when set, also ends each process after that
#       many seconds. Crashes land in FUZZ-BUILD/crashes; the figures (runs,
#       coverage, corpus, crashes) are printed at the end and kept in
#       FUZZ-BUILD/campaign.txt (FUZZ-BUILD: the build folder above).
set -euo pipefail
me=fuzz.sh
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=scripts/lib.sh
source "$root/scripts/lib.sh"
cd "$root"

# The targets, one line each: the name (tests/fuzz/NAME_fuzz.cpp), the
# longest input it is given (above the longest frame the tool accepts: a
# serial frame or datagram of a 512-byte block and its header, plus the
# steps of the link targets; above a whole image file as the save writes
# it; a firmware package of three blocks and a part), the runs of the test
# command's short run, and the folders of fuzz_seeds output its campaign
# corpus starts from.
targets=(
  "decoder   1024 4000 project"
  "sysinfo   1024 4000 serial udp"
  "serial    1400 4000 serial-path"
  "udp       1400 4000 udp-path"
  "announce  1024 4000 announce-path"
  "station   1400 4000 station-path"
  "userblock  256 4000 announce"
  "imagefile 8192 4000 imagefile"
  "firmware  1600 4000 firmware"
)

long=0
if [ "${1:-}" = "--long" ]; then
  long=1
  shift
fi
want=("$@")

bash scripts/deps.sh fuzz
# Warnings stop this build too: clang warns where g++ does not.
build=$(build_dir fuzz build/fuzz)
CC=${CC_FUZZ:-clang} CXX=${CXX_FUZZ:-clang++} cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQMX_FUZZ=ON -DQMX_SANITIZE=ON -DQMX_WERROR=ON -DQMX_BUILD_GUI=OFF -DQMX_BUILD_TESTS=OFF >/dev/null

selected=()
for t in "${targets[@]}"; do
  read -r name _ <<<"$t"
  if ((${#want[@]} == 0)) || [[ " ${want[*]} " == *" $name "* ]]; then selected+=("$t"); fi
done
((${#selected[@]})) || { echo "fuzz.sh: no such target: ${want[*]}" >&2; exit 2; }
names=()
for t in "${selected[@]}"; do read -r name _ <<<"$t"; names+=("${name}_fuzz"); done
((long)) && names+=(fuzz_seeds)
cmake --build "$build" -j "${FUZZ_BUILD_JOBS:-4}" --target "${names[@]}"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
# The targets keep their logs in memory; anything else they might write
# lands here, not in the tree.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if ((!long)); then
  for t in "${selected[@]}"; do
    read -r name maxlen shortRuns _ <<<"$t"
    bin=$build/tests/fuzz/${name}_fuzz
    runs=${FUZZ_RUNS:-$shortRuns}
    echo "== $name: $runs runs from seed 1, inputs up to $maxlen bytes"
    if ! (cd "$work" && "$bin" -seed=1 -runs="$runs" -max_len="$maxlen" -len_control=0 -print_final_stats=1 \
          >"$work/$name.log" 2>&1); then
      tail -n 60 "$work/$name.log" >&2
      echo "fuzz.sh: $name failed; again with: $bin -seed=1 -runs=$runs -max_len=$maxlen -len_control=0" >&2
      exit 1
    fi
    grep -E '^(#[0-9]+ +DONE|stat::number_of_executed_units|stat::average_exec_per_sec)' "$work/$name.log" || true
    reg=$root/tests/fuzz/regressions/$name
    if [ -d "$reg" ] && [ -n "$(ls -A "$reg")" ]; then
      echo "== $name: $(ls "$reg" | wc -l) regression inputs"
      (cd "$work" && "$bin" "$reg"/* >/dev/null 2>&1) ||
        { echo "fuzz.sh: $name failed on a regression input; run: $bin $reg/*" >&2; exit 1; }
    fi
  done
  exit 0
fi

# The campaign.
execs=${FUZZ_EXECS:-10000000}
jobs=${FUZZ_JOBS:-2}
seeds=$build/seeds
rm -rf "$seeds"
"$build/tests/fuzz/fuzz_seeds" "$seeds"
mkdir -p "$build/crashes" "$build/logs"
summary=$build/campaign.txt
{
  echo "campaign $(date -u '+%Y-%m-%d %H:%M UTC'), commit $(git rev-parse --short HEAD 2>/dev/null || echo unknown)"
  echo "$execs executions per target on $jobs processes; cpu: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')"
} >"$summary"
for t in "${selected[@]}"; do
  read -r name maxlen _ seedDirs <<<"$t"
  bin=$build/tests/fuzz/${name}_fuzz
  corpus=$build/corpus/$name
  mkdir -p "$corpus"
  for d in $seedDirs; do cp -n "$seeds/$d"/* "$corpus"/ 2>/dev/null || true; done
  before=$(ls "$corpus" | wc -l)
  logs=$build/logs/$name
  rm -rf "$logs"; mkdir -p "$logs"
  echo "== $name: $execs executions on $jobs processes, corpus $corpus ($before inputs)"
  start=$(date +%s)
  (cd "$logs" && "$bin" -jobs="$jobs" -workers="$jobs" -runs=$((execs / jobs)) ${FUZZ_SECONDS:+-max_total_time=$FUZZ_SECONDS} -max_len="$maxlen" \
     -print_final_stats=1 -artifact_prefix="$build/crashes/$name-" "$corpus" >/dev/null 2>&1) || true
  secs=$(( $(date +%s) - start ))
  total=$(cat "$logs"/fuzz-*.log | awk '/^stat::number_of_executed_units/ { n += $NF } END { print n + 0 }')
  # Keep only the inputs that add coverage, then measure the coverage of
  # what is kept.
  rm -rf "$corpus.min"; mkdir -p "$corpus.min"
  (cd "$logs" && "$bin" -merge=1 -max_len="$maxlen" "$corpus.min" "$corpus" >/dev/null 2>&1) &&
    rm -rf "$corpus" && mv "$corpus.min" "$corpus"
  cov=$(cd "$logs" && "$bin" -runs=0 -max_len="$maxlen" "$corpus" 2>&1 | grep -m1 -oE 'INITED cov: [0-9]+ ft: [0-9]+ corp: [0-9]+' || true)
  crashes=$(ls "$build/crashes" | grep -c "^$name-" || true)
  line="$name: $total executions in $secs s ($((total / (secs > 0 ? secs : 1))) per s on $jobs processes); corpus $before -> $(ls "$corpus" | wc -l) inputs; ${cov#INITED }; $crashes crash inputs"
  echo "$line"
  echo "$line" >>"$summary"
  grep -hE '==[0-9]+==ERROR|SUMMARY|deadly signal' "$logs"/fuzz-*.log | sort | uniq -c | head -20 || true
done
echo "figures kept in $summary"
