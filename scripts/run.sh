#!/usr/bin/env bash
# Builds the tool and the simulated device and runs the tool against it.
#   scripts/run.sh             the serial link: the simulated device answers
#                              on a pseudo-terminal that the tool sees as
#                              COM1; press "通讯开始" to see the device.
#   scripts/run.sh --network   the network link: the simulated device serves
#                              UDP on loopback and announces itself; the
#                              window opens with "网络通信" chosen: press
#                              "通讯开始" and pick the device from the list.
# The simulated device stops when the window closes. The build goes to
# build/app, or to $QMXSETW_BUILD_DIR/app; on a tree built before, with no
# file changed since, the window opens without configuring or building.
#
# The tool's error logs and the device's request log go to a fresh folder
# under /tmp, printed at the start.
set -euo pipefail
me=run.sh
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=scripts/lib.sh
source "$root/scripts/lib.sh"

network=0
case "${1:-}" in
  "") ;;
  --network) network=1 ;;
  *) echo "usage: scripts/run.sh [--network]" >&2; exit 2 ;;
esac

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "$me: no display to open the window on (DISPLAY is not set)" >&2
  exit 1
fi

build=$(build_dir app build/app)
build_app "$build" run
app=$build/src/app

if ((network)); then
  need_udp 0.0.0.0 12000 "the tool listens there, on every address, for the devices' announcements" \
    "stop that program, or wait until it ends, and run scripts/run.sh --network again (the port is fixed)"
  pick_net_addresses
fi

work=$(mktemp -d /tmp/qmxsetw-run.XXXXXX)
log=$work/qmxsim.log
: >"$log"
# Only what the demo needs: no reference modules of the AQ station, and on
# the serial link no UDP at all.
if ((network)); then
  "$app/qmxsim" --no-serial --no-ref --udp "$net_device:$net_port" --announce-ms 1000 >"$log" 2>&1 &
else
  "$app/qmxsim" --link "$work/com1" --no-udp --no-announce --no-ref >"$log" 2>&1 &
fi
sim=$!
stop_sim() {
  kill "$sim" 2>/dev/null || true
  wait "$sim" 2>/dev/null || true
}
trap stop_sim EXIT
trap 'exit 130' INT TERM

# The device prints "ready" once it serves (read without starting a
# program for each look: the window is to open within a second or two).
pty="" ready=0
for _ in {1..250}; do
  while IFS= read -r line; do
    case $line in
      "pty: "*) pty=${line#pty: } ;;
      ready) ready=1 ;;
    esac
  done <"$log"
  ((ready)) && break
  kill -0 "$sim" 2>/dev/null || break
  sleep 0.02
done
if ((!ready)); then
  echo "$me: the simulated device did not start:" >&2
  cat "$log" >&2
  ((network)) && udp_who "$net_port" >&2
  exit 1
fi

echo "error logs of the tool: $work"
cd "$work"
if ((network)); then
  echo "simulated device on the network: $net_device:$net_port (requests logged in $log)"
  echo "press \"通讯开始\" and pick $net_device from the device list"
  QMXSETW_NET_ADDRESS=$net_tool \
    QMXSETW_SCREENSHOT_STEPS="0:Form1.optComm(1)${QMXSETW_SCREENSHOT_STEPS:+;$QMXSETW_SCREENSHOT_STEPS}" \
    "$app/qmxsetw"
else
  echo "simulated device on COM1: $pty (requests logged in $log)"
  QMXSETW_COM1="$work/com1" "$app/qmxsetw"
fi
