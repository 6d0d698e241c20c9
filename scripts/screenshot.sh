#!/usr/bin/env bash
# Takes pictures of the main window on a 1366x768 virtual screen, after
# "通讯开始" has been pressed with the simulated device behind COM1.
#   scripts/screenshot.sh [out.png]     (default: build/app/qmxsetw-main.png)
# QMXSETW_SCREENSHOT_LINK=network takes them on the network link instead:
# "网络通信", "通讯开始", and the simulated device 127.0.0.2 picked from the
# device list (in a network namespace of its own where one can be made, so
# that no other program's ports are in the way).
# QMXSETW_SCREENSHOT_TAB chooses the page: "all" (the default) saves the
# page in view as out.png and every page as out-1.png, out-2.png, ...; a
# page's title or number saves that page alone; "" the page in view alone.
# QMXSIM_ARGS passes further options to the simulated device (for example
# "--io 5:1" for inputs 0 and 2 and output 0 on).
# QMXSETW_SCREENSHOT_KEYS releases keys on the main window before the
# picture (codes, comma separated: "119,39,39,39" is F8 and three times
# Right).
# QMXSETW_SCREENSHOT_PRESS (default StartRun) presses buttons one after the
# other, such as "StartRun bt_CheckRAM".
# QMXSETW_SCREENSHOT_OPEN opens another window after the start and pictures
# it instead: the buttons to press, in turn ("bt_Ctrl", or
# "bt_Resend Form_Resend.bt_resendSlave"), and QMXSETW_SCREENSHOT_WINDOW the
# window to picture (Form_Ctrl, Form_SM, ...). QMXSETW_SCREENSHOT_TYPE
# types into that window's boxes just before the picture; e.g. the
# slave-device table after a read, with two rows edited:
#   QMXSETW_SCREENSHOT_OPEN=btSlaveShow QMXSETW_SCREENSHOT_WINDOW=SlaveInfoForm \
#   QMXSETW_SCREENSHOT_TYPE='txtAddr(3)=30;txtScanTime(7)=500' scripts/screenshot.sh build/app/slaves.png
#
#   scripts/screenshot.sh --aq [out.png]  (default: build/app/qmxsetw-aq.png)
# takes the AQ station instead, on the network link: the simulated device
# at 127.0.0.2 is chosen once it has announced itself, and the station is
# opened through the main window's hidden button 11 s after the start.
# QMXSETW_SCREENSHOT_STEPS adds steps of its own after that (see
# src/app/qmxsetw.cpp), QMXSETW_SCREENSHOT_DELAY (default 16000 ms) says
# when the picture is taken, QMXSIM_ARGS adds options of the simulated
# device (its reference modules answer at 127.0.0.201 and .202).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/deps.sh screenshot
build=build/app
aq=0
if [ "${1:-}" = "--aq" ]; then
  aq=1
  shift
fi
default=$build/qmxsetw-main.png
[ "$aq" = 1 ] && default=$build/qmxsetw-aq.png
out=$(realpath -m "${1:-$default}")
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQMX_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j 3 --target qmxsetw qmxsim

link=${QMXSETW_SCREENSHOT_LINK:-serial}
case "$link" in
  serial | network) ;;
  *) echo "screenshot.sh: QMXSETW_SCREENSHOT_LINK is serial or network, not $link" >&2; exit 2 ;;
esac
if [ "$link" = network ] && [ -z "${QMXSETW_SHOT_NETNS:-}" ] && unshare -n true 2>/dev/null; then
  exec unshare -n env QMXSETW_SHOT_NETNS=1 bash -c 'ip link set lo up && exec bash "$0" "$@"' "$0" "$out"
fi

work=$(mktemp -d /tmp/qmxsetw-shot.XXXXXX)
if [ "$aq" = 1 ]; then
  # shellcheck disable=SC2086
  "$root/$build/src/app/qmxsim" --link "$work/com1" --udp 127.0.0.2:50000 --announce-ms 1000 \
    ${QMXSIM_ARGS:-} --quiet >"$work/qmxsim.log" 2>&1 &
elif [ "$link" = serial ]; then
  # shellcheck disable=SC2086 # QMXSIM_ARGS: further options of the simulated device, split at blanks
  "$root/$build/src/app/qmxsim" --link "$work/com1" --no-udp --no-announce --quiet ${QMXSIM_ARGS:-} >"$work/qmxsim.log" 2>&1 &
else
  # shellcheck disable=SC2086 # as above
  "$root/$build/src/app/qmxsim" --no-serial --announce-ms 1000 --quiet ${QMXSIM_ARGS:-} >"$work/qmxsim.log" 2>&1 &
fi
sim=$!
trap 'kill "$sim" 2>/dev/null || true; wait "$sim" 2>/dev/null || true' EXIT
trap 'exit 130' INT TERM
for _ in $(seq 50); do
  if [ "$link" = serial ]; then [ -e "$work/com1" ] && break; else grep -q '^ready' "$work/qmxsim.log" && break; fi
  sleep 0.1
done

mkdir -p "$(dirname "$out")"
cd "$work"
open="${QMXSETW_SCREENSHOT_OPEN:-}"
window="${QMXSETW_SCREENSHOT_WINDOW:-}"
delay=8000
if [ "$aq" = 1 ]; then
  window=Form_AQ
  export QMXSETW_NET_ADDRESS=127.0.0.1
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
  export QMXSETW_NET_ADDRESS=127.0.0.1 QMXSETW_SCREENSHOT_PRESS="${QMXSETW_SCREENSHOT_PRESS:-optComm(1) StartRun}${open:+ $open}" \
    QMXSETW_SCREENSHOT_DEVICE=127.0.0.2
fi
QMXSETW_SCREENSHOT="$out" QMXSETW_SCREENSHOT_WINDOW="$window" \
  QMXSETW_SCREENSHOT_TAB="${QMXSETW_SCREENSHOT_TAB-$tab_default}" \
  QMXSETW_SCREENSHOT_KEYS="${QMXSETW_SCREENSHOT_KEYS:-}" \
  QMXSETW_SCREENSHOT_DELAY="${QMXSETW_SCREENSHOT_DELAY:-$delay}" \
  xvfb-run -a -s "-screen 0 1366x768x24" "$root/$build/src/app/qmxsetw"
