#!/bin/sh
# Measures what translating LF files costs: loads and saves a 64,000-byte text of short lines
# as a CR LF file and as an LF file through the editor's own file routines (Release build in
# build-bench/), and checks that the LF case takes at most twice as long. Not part of the tests.
# Usage: bench/translation.sh [FOLDER] [ROUNDS]   (FOLDER: where the files go, /dev/shm by default)
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
out=$top/build-bench/translation
cmake -S "$top" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPCPAD_TESTS=OFF >/dev/null
cmake --build "$out" --target translation_bench >/dev/null
exec "$out/bench/translation_bench" "$@"
