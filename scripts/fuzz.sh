#!/usr/bin/env bash
# Fuzzes the project decoder with libFuzzer under AddressSanitizer and
# UndefinedBehaviorSanitizer for a fixed number of runs from a fixed seed, so
# a CI run is repeatable. Usage: scripts/fuzz.sh [runs] (default 3000).
# Needs clang and libclang-rt-14-dev (scripts/deps.sh installs them).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
runs=${1:-3000}
out=$root/build/fuzz
mkdir -p "$out/obj"

CXX=${CXX_FUZZ:-clang++}
flags=(-std=c++20 -O1 -g -fno-omit-frame-pointer -I"$root/src"
       -fsanitize=address,undefined -fno-sanitize-recover=undefined)

# The decoder and the pieces of the layers below that it stands on: the
# common layer's helpers and two platform pieces. The archive lets the
# linker take only the objects the decoder really uses; should the decoder
# come to need more, the link names the missing symbols.
srcs=(src/project/*.cpp
      src/common/{error_log,print_zone,numconv,module1,crc}.cpp
      src/platform/{cp936,files}.cpp)
rm -f "$out"/obj/*.o "$out/libdecoder.a"
export CXX out root
printf '%s\n' "${srcs[@]}" | xargs -P "$(nproc)" -I{} sh -c \
  'o="$out/obj/$(echo "{}" | tr / _).o"; exec $CXX '"${flags[*]}"' -fsanitize=fuzzer-no-link -c "$root/{}" -o "$o"'
ar rcs "$out/libdecoder.a" "$out"/obj/*.o
$CXX "${flags[@]}" -fsanitize=fuzzer tests/fuzz/decoder_fuzz.cpp "$out/libdecoder.a" -o "$out/decoder_fuzz"

# The printers append to the error log in the working directory.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
ASAN_OPTIONS=detect_leaks=1 "$out/decoder_fuzz" -seed=1 -runs="$runs" -max_len=512 -len_control=0 \
  -print_final_stats=1
