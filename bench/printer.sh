#!/bin/sh
# Measures F3's printing of a 64 KiB block to a plain file through the terminal platform's
# printer service: the write system calls and the time. Builds the CMake target printer_bench
# (Release) in build-bench/printer first. Not part of the tests.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
out=$top/build-bench/printer
mkdir -p "$out"
cmake -S "$top" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPCPAD_TESTS=OFF >/dev/null
cmake --build "$out" --target printer_bench >/dev/null
rm -f "$out/printer.out"
"$out/bench/printer_bench" "$out/printer.out"
