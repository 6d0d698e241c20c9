#!/usr/bin/env bash
# Takes pictures of the main window on a 1366x768 virtual screen, after
# "通讯开始" has been pressed with the simulated device behind COM1.
#   scripts/screenshot.sh [out.png]     (default: qmxsetw-main.png in the
#                                        build folder, build/app or
#                                        $QMXSETW_BUILD_DIR/app)
# QMXSETW_SCREENSHOT_LINK=network takes them on the network link instead:
# "网络通信", "通讯开始", and the simulated device picked from the device
# list; the picture 11 s after the start instead of 8 s.
#   scripts/screenshot.sh --aq [out.png]  (default: qmxsetw-aq.png there)
# takes the AQ station instead, on the network link: the simulated device
# is chosen once it has announced itself, and the station is opened through
# the main window's hidden button 11 s after the start; the picture at 16 s.
# The network pictures run in a network namespace of their own where one
# can be made (as root), so that no other program's ports are in the way;
# elsewhere free loopback addresses are picked.
#
# The variables that choose the page, the window, the buttons pressed and
# the steps run, and the names of the windows and buttons, are in
# README.md ("Pictures of the window"); for example the slave-device table
# after a read, with two rows edited:
#   QMXSETW_SCREENSHOT_OPEN=btSlaveShow QMXSETW_SCREENSHOT_WINDOW=SlaveInfoForm \
#   QMXSETW_SCREENSHOT_TYPE='txtAddr(3)=30;txtScanTime(7)=500' scripts/screenshot.sh /tmp/slaves.png
set -euo pipefail
me=screenshot.sh
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=scripts/lib.sh
source "$root/scripts/lib.sh"
args=("$@")
aq=0
if [ "${1:-}" = "--aq" ]; then
  aq=1
  shift
fi
build=$(build_dir app build/app)
default=$build/qmxsetw-main.png
[ "$aq" = 1 ] && default=$build/qmxsetw-aq.png
out=$(realpath -m "${1:-$default}")
build_app "$build" screenshot
# The virtual screen, when the build was configured by run.sh (which does
# not need one).
command -v xvfb-run >/dev/null 2>&1 || bash "$root/scripts/deps.sh" screenshot

link=${QMXSETW_SCREENSHOT_LINK:-serial}
case "$link" in
  serial | network) ;;
  *) echo "$me: QMXSETW_SCREENSHOT_LINK is serial or network, not $link" >&2; exit 2 ;;
esac
# On the network link, in a network namespace of its own where one can be
# made: no other program's ports are in the way there.
if { [ "$link" = network ] || [ "$aq" = 1 ]; } && [ -z "${QMXSETW_SHOT_NETNS:-}" ] && unshare -n true 2>/dev/null; then
  exec unshare -n env QMXSETW_SHOT_NETNS=1 bash -c 'ip link set lo up && exec bash "$0" "$@"' "$0" "${args[@]}"
fi
net_tool=127.0.0.1 net_device=127.0.0.2 net_port=50000
if [ "$link" = network ] || [ "$aq" = 1 ]; then
  todo="stop that program or wait until it ends; as root (or where unshare -n works) the pictures get a network of their own"
  if [ -z "${QMXSETW_SHOT_NETNS:-}" ]; then
    need_udp 0.0.0.0 12000 "the tool listens there, on every address, for the devices' announcements" "$todo"
    pick_net_addresses
  fi
  if [ "$aq" = 1 ]; then
    for a in 127.0.0.201 127.0.0.202; do
      need_udp "$a" 11000 "the simulated reference modules of the AQ station answer there" "$todo"
    done
  fi
fi

work=$(mktemp -d /tmp/qmxsetw-shot.XXXXXX)
app=$build/src/app
if [ "$aq" = 1 ]; then
  # shellcheck disable=SC2086
  "$app/qmxsim" --link "$work/com1" --udp "$net_device:$net_port" --announce-ms 1000 \
    ${QMXSIM_ARGS:-} --quiet >"$work/qmxsim.log" 2>&1 &
elif [ "$link" = serial ]; then
  # shellcheck disable=SC2086 # QMXSIM_ARGS: further options of the simulated device, split at blanks
  "$app/qmxsim" --link "$work/com1" --no-udp --no-announce --quiet ${QMXSIM_ARGS:-} >"$work/qmxsim.log" 2>&1 &
else
  # shellcheck disable=SC2086 # as above
  "$app/qmxsim" --no-serial --udp "$net_device:$net_port" --announce-ms 1000 --no-ref --quiet ${QMXSIM_ARGS:-} \
    >"$work/qmxsim.log" 2>&1 &
fi
sim=$!
trap 'kill "$sim" 2>/dev/null || true; wait "$sim" 2>/dev/null || true' EXIT
trap 'exit 130' INT TERM
for _ in $(seq 50); do
  grep -q '^ready' "$work/qmxsim.log" 2>/dev/null && break
  kill -0 "$sim" 2>/dev/null || break
  sleep 0.1
done
if ! grep -q '^ready' "$work/qmxsim.log" 2>/dev/null; then
  echo "$me: the simulated device did not start:" >&2
  cat "$work/qmxsim.log" >&2
  exit 1
fi

mkdir -p "$(dirname "$out")"
cd "$work"
open="${QMXSETW_SCREENSHOT_OPEN:-}"
window="${QMXSETW_SCREENSHOT_WINDOW:-}"
# The picture once every page shows what the device answered: on the serial
# line that is well within 8 s. On the network link "通讯开始" is pressed at
# 2.8 s (after "网络通信"), the device is listed within its announcement
# interval (1 s) and picked within 0.2 s, and the read-back then takes a
# pump tick (300 ms) per reply: the readings of "AI通道" come with the
# 17th, the inputs and outputs with the 18th, so at about 9.4 s; 11 s
# leaves room for a busy machine.
delay=8000
[ "$link" = network ] && delay=11000
if [ "$aq" = 1 ]; then
  window=Form_AQ
  export QMXSETW_NET_ADDRESS=$net_tool
  # The simulated reference modules.
  export QMXSETW_REFHOSTM=127.0.0.201 QMXSETW_REFHOSTV=127.0.0.202
  steps="100:Form1.optComm(1);3500:Form1.cmbDevice;11000:Form1.bt_AQAuto"
  export QMXSETW_SCREENSHOT_STEPS="$steps${QMXSETW_SCREENSHOT_STEPS:+;$QMXSETW_SCREENSHOT_STEPS}"
  delay=16000
fi
tab_default=all
[ -n "$window" ] && tab_default=""
if [ "$aq" = 1 ] || [ "$link" = serial ]; then
  export QMXSETW_COM1="$work/com1" QMXSETW_SCREENSHOT_PRESS="${QMXSETW_SCREENSHOT_PRESS:-StartRun}${open:+ $open}"
else
  export QMXSETW_NET_ADDRESS=$net_tool QMXSETW_SCREENSHOT_PRESS="${QMXSETW_SCREENSHOT_PRESS:-optComm(1) StartRun}${open:+ $open}" \
    QMXSETW_SCREENSHOT_DEVICE=$net_device
fi
QMXSETW_SCREENSHOT="$out" QMXSETW_SCREENSHOT_WINDOW="$window" \
  QMXSETW_SCREENSHOT_TAB="${QMXSETW_SCREENSHOT_TAB-$tab_default}" \
  QMXSETW_SCREENSHOT_KEYS="${QMXSETW_SCREENSHOT_KEYS:-}" \
  QMXSETW_SCREENSHOT_PROGRESS="${QMXSETW_SCREENSHOT_PROGRESS-}" \
  QMXSETW_SCREENSHOT_DELAY="${QMXSETW_SCREENSHOT_DELAY:-$delay}" \
  xvfb-run -a -s "-screen 0 1366x768x24" "$app/qmxsetw"
