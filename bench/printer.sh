#!/bin/sh
# Measures F3's printing of a 64 KiB block to a plain file through the terminal platform's
# printer service: the write system calls and the time. Builds pcpad's libraries (Release) in
# build-bench/printer first. Not part of the tests.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
out=$top/build-bench/printer
mkdir -p "$out"
cmake -S "$top" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPCPAD_TESTS=OFF >/dev/null
cmake --build "$out" --target pcpad_terminal pcpad_terminal_pure pcpad_hosted >/dev/null
libs=$out/src/platform
g++ -std=c++17 -O2 -I"$top/src" -o "$out/printer_bench" "$top/bench/printer_bench.cpp" \
    "$libs/terminal/libpcpad_terminal.a" "$libs/terminal/libpcpad_terminal_pure.a" \
    "$libs/hosted/libpcpad_hosted.a"
rm -f "$out/printer.out"
"$out/printer_bench" "$out/printer.out"
