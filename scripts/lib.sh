# shellcheck shell=bash
# shellcheck disable=SC2154 # root and me come from the script that sources this
# Sourced by the scripts, after they set `root` (the checkout) and `me`
# (their name, for messages).

# The build folders: under QMXSETW_BUILD_DIR when it is set, otherwise in
# the checkout. Made absolute here, against the folder the script was
# started from, so that the scripts a script calls agree with it.
if [ -n "${QMXSETW_BUILD_DIR:-}" ]; then
  QMXSETW_BUILD_DIR=$(realpath -m "$QMXSETW_BUILD_DIR")
  export QMXSETW_BUILD_DIR
fi

# build_dir NAME DEFAULT: QMXSETW_BUILD_DIR/NAME, or DEFAULT in the checkout;
# created here, with a hint when that is not possible.
build_dir() {
  local dir
  if [ -n "${QMXSETW_BUILD_DIR:-}" ]; then dir=$QMXSETW_BUILD_DIR/$1; else dir=$root/$2; fi
  if ! mkdir -p "$dir" 2>/dev/null || [ ! -w "$dir" ]; then
    echo "$me: cannot write the build folder $dir" >&2
    echo "$me: set QMXSETW_BUILD_DIR to a folder you can write (a read-only checkout needs one), e.g." >&2
    echo "    QMXSETW_BUILD_DIR=\$HOME/.cache/qmxsetw $0" >&2
    exit 1
  fi
  printf '%s\n' "$dir"
}

# changed_since STAMP [FIND-TESTS...]: the first file of the checkout, the
# build folders left out, that is newer than STAMP.
changed_since() {
  local stamp=$1
  shift
  local skip=(-path "$root/.git" -o -path "$root/build" -o -path "$root/build-bench")
  [ -n "${QMXSETW_BUILD_DIR:-}" ] && skip+=(-o -path "$QMXSETW_BUILD_DIR")
  find "$root" \( "${skip[@]}" \) -prune -o -type f "$@" -newer "$stamp" -print -quit
}

# configured BUILD CMAKE-ARGS...: whether BUILD was configured by
# `configure` below with these arguments.
configured() {
  local build=$1
  shift
  [ -f "$build/CMakeCache.txt" ] && [ -f "$build/.configured" ] && [ "$(<"$build/.configured")" = "$root $*" ]
}

# configure DEPS BUILD CMAKE-ARGS...: the package check (scripts/deps.sh
# DEPS) and CMake's configure, both skipped when BUILD was configured here
# with the same arguments and no CMakeLists.txt, *.cmake or deps.sh of the
# checkout changed since. What else changed is the build tool's to find.
configure() {
  local deps=$1 build=$2
  shift 2
  if configured "$build" "$@" &&
     [ -z "$(changed_since "$build/.configured" \( -name CMakeLists.txt -o -name '*.cmake' -o -path "$root/scripts/deps.sh" \))" ]; then
    return 0
  fi
  bash "$root/scripts/deps.sh" "$deps"
  rm -f "$build/.configured"
  cmake -S "$root" -B "$build" "$@" >/dev/null
  printf '%s\n' "$root $*" >"$build/.configured"
}

# build_app BUILD DEPS: the tool and the simulated device (RelWithDebInfo,
# no tests), as run.sh and screenshot.sh use them. CMake's generated
# makefiles take seconds to find that nothing is to be done, so nothing is
# run when no file of the checkout changed since the last build that
# succeeded; otherwise the build tool decides.
build_app() {
  local build=$1 deps=$2
  local args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DQMX_BUILD_TESTS=OFF)
  local built=$build/.built-app
  if configured "$build" "${args[@]}" && [ "$built" -nt "$build/.configured" ] &&
     [ -x "$build/src/app/qmxsetw" ] && [ -x "$build/src/app/qmxsim" ] && [ -z "$(changed_since "$built")" ]; then
    return 0
  fi
  configure "$deps" "$build" "${args[@]}"
  # Stamped with the time the build started: a file saved during the build
  # is seen by the next run.
  touch "$built.new"
  cmake --build "$build" -j "$(nproc)" --target qmxsetw qmxsim
  mv "$built.new" "$built"
}

# udp_holders ADDR PORT: the UDP sockets that keep ADDR:PORT from being
# bound ("0.0.0.0": every address), one "address:port uid" per line
# (every address shows as 0.0.0.0 or [::]), from the kernel's tables: no
# tool needed.
udp_holders() {
  local a b c d want hexport
  IFS=. read -r a b c d <<<"$1"
  printf -v want '%02X%02X%02X%02X' "$d" "$c" "$b" "$a"
  printf -v hexport '%04X' "$2"
  awk -v want="$want" -v port="$hexport" -v dec="$2" '
    function byte(h) { return (index("0123456789ABCDEF", substr(h, 1, 1)) - 1) * 16 + index("0123456789ABCDEF", substr(h, 2, 1)) - 1 }
    function v4(h) { return byte(substr(h, 7, 2)) "." byte(substr(h, 5, 2)) "." byte(substr(h, 3, 2)) "." byte(substr(h, 1, 2)) }
    FNR > 1 {
      n = split($2, l, ":")
      if (l[n] != port) next
      ip = l[1]
      mapped = length(ip) == 32 && substr(ip, 1, 24) == "0000000000000000FFFF0000"
      if (mapped) ip = substr(ip, 25)
      any = ip == "00000000" || ip == "00000000000000000000000000000000"
      if (!(want == "00000000" || any || ip == want)) next
      if (length(ip) == 8) shown = v4(ip)
      else shown = any ? "[::]" : "[" ip "]"
      print shown ":" dec, $8
    }' /proc/net/udp /proc/net/udp6 2>/dev/null
}

# Says who holds UDP port PORT: the program and its process where `ss` can
# tell (as root, or for one's own programs), otherwise the user.
udp_who() {
  local port=$1 line who=""
  if command -v ss >/dev/null 2>&1; then
    while read -r line; do
      local addr procs
      addr=$(awk '{ print $4 }' <<<"$line")
      procs=$(grep -o 'users:(.*)' <<<"$line" |
                sed -E 's/users:\(\((.*)\)\)/\1/; s/"//g; s/,fd=[0-9]+//g; s/([^,()]+),pid=([0-9]+)/\1 (pid \2)/g; s/\),\(/, /g')
      who+="    $addr held by ${procs:-a program of another user (run ss -lupn as root to see which)}"$'\n'
    done < <(ss -Huanp "sport = :$port" 2>/dev/null)
  fi
  if [ -z "$who" ]; then
    local ip uid
    while read -r ip uid; do
      who+="    $ip held by a program of user $(id -nu "$uid" 2>/dev/null || echo "$uid")"$'\n'
    done < <(udp_holders 0.0.0.0 "$port")
  fi
  printf '%s' "$who"
}

# need_udp ADDR PORT WHY TODO: stops with a message when ADDR:PORT cannot
# be bound ("0.0.0.0": the port on every address).
need_udp() {
  [ -z "$(udp_holders "$1" "$2")" ] && return 0
  local what="$1:$2"
  [ "$1" = 0.0.0.0 ] && what="port $2"
  {
    echo "$me: UDP $what is taken ($3):"
    udp_who "$2"
    echo "$me: $4"
  } >&2
  exit 1
}

# pick_net_addresses: a port and two loopback addresses for the network
# link on one machine, the tool's (127.0.0.1 when it is free) and the
# simulated device's (127.0.0.2 when it is free), both free at that port
# (the tool binds the device's port number). Sets net_port, net_tool,
# net_device; says so when it had to move away from the usual ones.
pick_net_addresses() {
  net_port="" net_tool="" net_device=""
  local port x held
  for port in $(seq 50000 50009); do
    held=$(udp_holders 0.0.0.0 "$port" | awk '{ print $1 }')
    # held on every address: no address is free at this port
    grep -qE '^(0\.0\.0\.0|\[::\]):' <<<"$held" && continue
    net_tool="" net_device=""
    for x in $(seq 1 254); do
      [[ $'\n'$held == *$'\n'"127.0.0.$x:"* ]] && continue
      if [ -z "$net_tool" ]; then net_tool=127.0.0.$x
      else net_device=127.0.0.$x; break
      fi
    done
    if [ -n "$net_device" ]; then net_port=$port; break; fi
  done
  if [ -z "$net_port" ]; then
    echo "$me: no two free loopback addresses at UDP ports 50000 to 50009; in use:" >&2
    udp_who 50000 >&2
    echo "$me: stop the programs that hold them, or wait until they end" >&2
    exit 1
  fi
  if [ "$net_port:$net_tool:$net_device" != 50000:127.0.0.1:127.0.0.2 ]; then
    echo "$me: 127.0.0.1:50000 and 127.0.0.2:50000 are not both free:"
    udp_who 50000
    echo "$me: so the tool binds $net_tool:$net_port and the simulated device serves at $net_device:$net_port"
  fi
}
