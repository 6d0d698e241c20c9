#!/usr/bin/env bash
# The layer check on small trees of its own: each crossing it must refuse,
# and what it must let through.
#   check_includes_test.sh CHECK_INCLUDES_SH
set -uo pipefail
check=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0

tree() { # tree NAME FILE INCLUDE...: a src/ with FILE including each INCLUDE
  local dir=$tmp/$1 file=$2
  shift 2
  mkdir -p "$dir/$(dirname "$file")"
  : >"$dir/$file"
  for inc in "$@"; do echo "#include \"$inc\"" >>"$dir/$file"; done
  echo "$dir"
}

expect() { # expect RC NAME FILE INCLUDE...
  local want=$1 name=$2
  shift 2
  local dir out rc
  dir=$(tree "$name" "$@")
  out=$(bash "$check" "$dir" 2>&1)
  rc=$?
  if { [ "$want" = fail ] && [ $rc -eq 0 ]; } || { [ "$want" = pass ] && [ $rc -ne 0 ]; }; then
    echo "FAIL $name: wanted $want, got exit $rc"
    echo "$out"
    fail=1
  elif [ "$want" = fail ] && ! grep -q "^$1: includes \"$2\"" <<<"$out"; then
    echo "FAIL $name: the refusal does not name the line"
    echo "$out"
    fail=1
  fi
}

expect fail state-of-another channels/a.h images/images_state.h
expect fail panel-of-another images/b.cpp mainwin/shell_panel.h
expect fail procedures-of-another pages/c.cpp channels/channels.h
expect fail lower-includes-higher link/d.h mainwin/main_state.h
expect fail common-includes-link common/e.h link/engine.h
expect fail platform-includes-ui platform/f.h ui/form.h
expect fail project-includes-link project/g.cpp link/rows.h
expect fail subsystem-includes-app aqstation/h.cpp app/state.h
expect fail subsystem-includes-gui channels/i.cpp gui/layout.h
expect fail port-includes-procedures mainwin/p_port.h mainwin/syswrite.h
expect fail port-includes-other-state channels/q_port.h pages/pages_state.h
expect pass port-includes-own-port mainwin/r_port.h mainwin/progress_port.h common/records.h
expect pass port-header channels/j.h images/image_items_port.h
expect pass ports-h pages/k.h mainwin/ports.h
expect pass job-numbers mainwin/l.cpp channels/jobs_port.h
expect fail old-job-header mainwin/s.cpp channels/channels_jobs.h
expect pass own-folder channels/m.cpp channels/channels_state.h
expect pass lower-layers images/n.cpp link/engine.h common/bytes.h ui/form.h platform/files.h
expect pass app-takes-all app/o.cpp channels/channels.h gui/layout.h mainwin/state.h

exit $fail
