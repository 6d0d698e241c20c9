#!/usr/bin/env bash
# CPU time and resident memory of qmxsetw (offscreen) in real time:
#   1. the window open, no link: CPU over IDLE_WINDOW_S seconds;
#   2. the idle poll: the simulated device (pacing at the line speed, one
#      byte per byte time; SIM_PACE= sends each reply in one write) on a
#      pty mapped to COM1, the tool started with a command line so that the
#      link starts by itself; CPU over POLL_WINDOW_S seconds.
# CPU time is the sum of the schedstat run times of all the process's
# threads (ns), cross-checked with utime+stime of /proc/PID/stat. Each
# process is given SETTLE_S seconds to start before the window opens.
# QMXSIM names another simulated device binary (to compare two builds of
# the tool against one device).
# Usage: idle_cost.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:?usage: idle_cost.sh BUILD_DIR}" && pwd)
setw=$build/src/app/qmxsetw
sim=${QMXSIM:-$build/src/app/qmxsim}
IDLE_WINDOW_S=${IDLE_WINDOW_S:-20}
POLL_WINDOW_S=${POLL_WINDOW_S:-60}
SETTLE_S=${SETTLE_S:-5}
tck=$(getconf CLK_TCK)

work=$(mktemp -d /tmp/qmx-idle.XXXXXX)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# Nanoseconds on the CPU, all threads of PID.
cpu_ns() {
  local sum=0 f v
  for f in /proc/"$1"/task/*/schedstat; do
    read -r v _ <"$f" 2>/dev/null || continue
    sum=$((sum + v))
  done
  echo "$sum"
}
# utime + stime of PID in clock ticks.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
rss_kib() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status"; }
# Times the main thread of PID went to sleep and was woken (voluntary
# context switches): the tool's loop runs there.
switches() { awk '/^voluntary_ctxt_switches:/ { print $2 }' "/proc/$1/status"; }

# measure PID SECONDS LABEL: prints CPU per minute and RSS at both ends.
measure() {
  local pid=$1 secs=$2 label=$3
  local n0 t0 r0 w0 n1 t1 r1 w1
  n0=$(cpu_ns "$pid"); t0=$(cpu_ticks "$pid"); r0=$(rss_kib "$pid"); w0=$(switches "$pid")
  sleep "$secs"
  kill -0 "$pid" 2>/dev/null || { echo "idle_cost: $label: the process ended" >&2; return 1; }
  n1=$(cpu_ns "$pid"); t1=$(cpu_ticks "$pid"); r1=$(rss_kib "$pid"); w1=$(switches "$pid")
  awk -v l="$label" -v s="$secs" -v dn=$((n1 - n0)) -v dt=$((t1 - t0)) -v dw=$((w1 - w0)) -v tck="$tck" -v r0="$r0" -v r1="$r1" 'BEGIN {
    printf "%-32s cpu %8.1f ms/min (schedstat)  %8.1f ms/min (stat)  wake-ups %d/min  over %d s  rss %d -> %d KiB\n",
      l, dn / 1e6 * 60 / s, dt * 1000 / tck * 60 / s, dw * 60 / s, s, r0, r1 }'
}

export QT_QPA_PLATFORM=offscreen

# 1. The window, no link.
mkdir "$work/window"
(cd "$work/window" && exec "$setw") >"$work/window.log" 2>&1 &
p=$!; pids+=("$p")
sleep "$SETTLE_S"
measure "$p" "$IDLE_WINDOW_S" "qmxsetw, window only"
kill "$p"; wait "$p" 2>/dev/null || true

# 2. The idle poll against the simulated device.
"$sim" ${SIM_PACE---pace} --no-udp --link "$work/com1" >"$work/sim.log" 2>&1 &
s=$!; pids+=("$s")
for _ in $(seq 50); do [ -e "$work/com1" ] && break; sleep 0.1; done
[ -e "$work/com1" ] || { echo "idle_cost: the simulated device did not start" >&2; cat "$work/sim.log" >&2; exit 1; }
mkdir "$work/poll"
# Any non-blank command line is order data and starts the link 500 ms
# after start-up; this one holds no item, so it changes nothing else.
(cd "$work/poll" && QMXSETW_COM1="$work/com1" exec "$setw" bench) >"$work/poll.log" 2>&1 &
p=$!; pids+=("$p")
sleep "$SETTLE_S"
req0=$(grep -c 'serial: cmd=' "$work/sim.log" || true)
measure "$p" "$POLL_WINDOW_S" "qmxsetw, idle poll running"
req1=$(grep -c 'serial: cmd=' "$work/sim.log" || true)
echo "requests the device answered during the window: $((req1 - req0)) (a 300 ms pump sends $((POLL_WINDOW_S * 1000 / 300)))"
if [ $((req1 - req0)) -eq 0 ]; then
  echo "idle_cost: the idle poll did not run; the figure above is not the idle poll's" >&2
  cat "$work/poll.log" >&2
  exit 1
fi
if [ -s "$work/poll/QMX7000ErrorLog.ini" ]; then
  echo "error log of the tool:"
  iconv -f GB18030 -t UTF-8 "$work/poll/QMX7000ErrorLog.ini" | sed 's/^/  /'
fi
