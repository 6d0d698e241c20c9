#!/usr/bin/env bash
# Installs from Debian's packages what one command needs, and only what is
# missing:
#   deps.sh test        build and run every test (scripts/test.sh; also CI)
#   deps.sh run         build and run the tool (scripts/run.sh)
#   deps.sh screenshot  pictures of the window on a virtual screen
#   deps.sh bench       the benchmarks (scripts/bench.sh)
#   deps.sh fuzz        the fuzz targets (scripts/fuzz.sh)
#   deps.sh all         everything above
# As root it runs apt-get; otherwise through sudo when there is one. With
# neither it prints the apt-get line to run and stops.
set -euo pipefail

base=(cmake make g++)
qt=(pkg-config qt6-base-dev fonts-noto-cjk)
fuzz=(cmake make clang libclang-rt-14-dev)
case "${1:-}" in
  test) pkgs=("${base[@]}" "${qt[@]}" libgtest-dev libgmock-dev "${fuzz[@]}") ;;
  run) pkgs=("${base[@]}" "${qt[@]}") ;;
  screenshot) pkgs=("${base[@]}" "${qt[@]}" xvfb xauth) ;;
  bench) pkgs=("${base[@]}" "${qt[@]}" libbenchmark-dev) ;;
  fuzz) pkgs=("${fuzz[@]}") ;;
  all) pkgs=("${base[@]}" "${qt[@]}" libgtest-dev libgmock-dev libbenchmark-dev "${fuzz[@]}" xvfb xauth) ;;
  *)
    echo "usage: deps.sh test|run|screenshot|bench|fuzz|all" >&2
    exit 2
    ;;
esac

missing=()
for p in "${pkgs[@]}"; do
  [[ " ${missing[*]} " == *" $p "* ]] && continue
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
((${#missing[@]})) || exit 0

line="apt-get install -y --no-install-recommends ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1; then
  sudo=(sudo)
else
  {
    echo "deps.sh: these Debian packages are missing: ${missing[*]}"
    echo "deps.sh: installing them needs root, and there is no sudo here. As root, run:"
    echo
    echo "    apt-get update && $line"
    echo
  } >&2
  exit 1
fi
echo "installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
