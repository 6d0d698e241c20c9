#!/usr/bin/env bash
# Builds the tool and the simulated device and runs the tool against it:
# the simulated device answers on a pseudo-terminal that the tool sees as
# COM1. Press "通讯开始" in the window to see the device. The simulated
# device stops when the window closes.
#
# The tool's error logs and the device's request log go to a fresh folder
# under /tmp, printed at the start.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/deps.sh run
build=build/app
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQMX_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target qmxsetw qmxsim

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "run.sh: no display to open the window on (DISPLAY is not set)" >&2
  exit 1
fi

work=$(mktemp -d /tmp/qmxsetw-run.XXXXXX)
"$root/$build/src/app/qmxsim" --link "$work/com1" >"$work/qmxsim.log" 2>&1 &
sim=$!
stop_sim() {
  kill "$sim" 2>/dev/null || true
  wait "$sim" 2>/dev/null || true
}
trap stop_sim EXIT
trap 'exit 130' INT TERM

for _ in $(seq 50); do
  [ -e "$work/com1" ] && break
  kill -0 "$sim" 2>/dev/null || { cat "$work/qmxsim.log" >&2; exit 1; }
  sleep 0.1
done
[ -e "$work/com1" ] || { echo "run.sh: the simulated device did not start" >&2; cat "$work/qmxsim.log" >&2; exit 1; }

echo "simulated device on COM1: $(readlink "$work/com1") (requests logged in $work/qmxsim.log)"
echo "error logs of the tool: $work"
cd "$work"
QMXSETW_COM1="$work/com1" "$root/$build/src/app/qmxsetw"
