#!/usr/bin/env bash
# Takes pictures of the main window on a 1366x768 virtual screen, after
# "通讯开始" has been pressed with the simulated device behind COM1.
#   scripts/screenshot.sh [out.png]     (default: build/app/qmxsetw-main.png)
# QMXSETW_SCREENSHOT_TAB chooses the page: "all" (the default) saves the
# page in view as out.png and every page as out-1.png, out-2.png, ...; a
# page's title or number saves that page alone; "" the page in view alone.
# QMXSETW_SCREENSHOT_PROGRESS=n/max shows the progress bar at step n of max.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/deps.sh
build=build/app
out=$(realpath -m "${1:-$build/qmxsetw-main.png}")
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQMX_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j 4 --target qmxsetw qmxsim

work=$(mktemp -d /tmp/qmxsetw-shot.XXXXXX)
"$root/$build/src/app/qmxsim" --link "$work/com1" --no-udp --no-announce --quiet >"$work/qmxsim.log" 2>&1 &
sim=$!
trap 'kill "$sim" 2>/dev/null || true; wait "$sim" 2>/dev/null || true' EXIT
trap 'exit 130' INT TERM
for _ in $(seq 50); do
  [ -e "$work/com1" ] && break
  sleep 0.1
done

mkdir -p "$(dirname "$out")"
cd "$work"
QMXSETW_COM1="$work/com1" QMXSETW_SCREENSHOT="$out" QMXSETW_SCREENSHOT_PRESS=StartRun \
  QMXSETW_SCREENSHOT_TAB="${QMXSETW_SCREENSHOT_TAB-all}" \
  QMXSETW_SCREENSHOT_PROGRESS="${QMXSETW_SCREENSHOT_PROGRESS-}" \
  QMXSETW_SCREENSHOT_DELAY="${QMXSETW_SCREENSHOT_DELAY:-8000}" \
  xvfb-run -a -s "-screen 0 1366x768x24" "$root/$build/src/app/qmxsetw"
