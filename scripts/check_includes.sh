#!/usr/bin/env bash
# Keeps the folders of src/ in their layers. Fails, naming each line, when
#  - a lower layer includes a higher one: platform < ui < common < link,
#    and project needs common and below only;
#  - a subsystem folder (mainwin, channels, pages, images, aqstation)
#    includes a header of another subsystem folder that is not one of its
#    ports (ports.h or <name>_port.h; a subsystem's job numbers are its
#    jobs_port.h);
#  - a port header includes anything of a subsystem folder but ports:
#    ports are the leaves of the graph, so no chain of includes runs from
#    one subsystem's code through another's and back;
#  - anything below src/gui includes src/gui, or anything but src/app
#    includes src/app.
# Only quoted includes of src/ folders are read; system and Qt headers are
# the build's concern.
#   check_includes.sh [--graph] [SRC]     (default: src/ of this checkout)
# --graph prints the folders' include graph (from -> to: number of
# includes) instead of checking it.
set -euo pipefail
graph=0
if [ "${1:-}" = --graph ]; then
  graph=1
  shift
fi
src=${1:-$(cd "$(dirname "$0")/.." && pwd)/src}
cd "$src"

rank() {
  case $1 in
    platform) echo 0 ;;
    ui) echo 1 ;;
    common) echo 2 ;;
    project) echo 3 ;;
    link) echo 3 ;;
    mainwin | channels | pages | images | aqstation) echo 4 ;;
    gui) echo 5 ;;
    app) echo 6 ;;
    *) echo "" ;;
  esac
}

is_port() {
  case ${1##*/} in
    ports.h | *_port.h) return 0 ;;
    *) return 1 ;;
  esac
}

includes() {
  grep -rn --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' . | sed 's|^\./||'
}

if ((graph)); then
  includes | sed -n 's|^\([^/]*\)/[^:]*:[0-9]*:[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^/"]*\)/.*|\1 -> \2|p' |
    awk '$1 != $3' | sort | uniq -c | awk '{print $2, $3, $4 ": " $1}'
  exit 0
fi

bad=0
while IFS= read -r line; do
  file=${line%%:*}
  rest=${line#*:}
  rest=${rest#*:}
  inc=$(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' <<<"$rest")
  [ -n "$inc" ] || continue
  from=${file%%/*}
  to=${inc%%/*}
  [ "$inc" != "$to" ] || continue # a header of the same folder, by its bare name
  rf=$(rank "$from")
  rt=$(rank "$to")
  [ -n "$rf" ] && [ -n "$rt" ] || continue
  why=""
  if ((rf == 4 && rt == 4)) && is_port "$file" && ! is_port "$inc"; then
    why="a port includes only lower layers and other ports"
  elif [ "$from" = "$to" ]; then
    continue
  elif [ "$to" = app ]; then
    why="only the program's own mains include src/app"
  elif [ "$to" = gui ] && [ "$from" != app ]; then
    why="the front end is included by src/app only"
  elif ((rt > rf)); then
    why="$from is below $to"
  elif [ "$from" = project ] && [ "$to" = link ]; then
    why="the project decoder needs common and below only"
  elif ((rf == 4 && rt == 4)) && ! is_port "$inc"; then
    why="$inc is not a port of $to (ports.h, *_port.h)"
  fi
  if [ -n "$why" ]; then
    echo "$file: includes \"$inc\": $why"
    bad=1
  fi
done < <(includes)

if ((bad)); then
  echo "check_includes: the folders above break their layers" >&2
  exit 1
fi
echo "check_includes: every include keeps its layer"
