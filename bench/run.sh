#!/bin/sh
# Measures pcpad against nano, vim, mg, micro and ne in pseudo-terminals: installs the peers,
# valgrind and strace (for --measure) and the harness's packages (apt) when missing, builds
# pcpad and the harness (the CMake targets pcpad, pty_bench and echo_floor, Release) in
# build-bench/pcpad, runs every scenario under TERM=xterm-256color and TERM=linux, and prints
# the table and the targets. Takes a few minutes. Not part of the tests.
# Usage: bench/run.sh [--rounds N] [--scenarios S1,..] [--terms T,..] [--editors pcpad,nano,..]
#        PCPAD=/path/to/pcpad bench/run.sh ...   measures that binary instead of building one
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
out=$top/build-bench

wanted="nano vim mg micro ne valgrind strace $(sed 's/#.*//' "$top/scripts/packages/bench.txt" | tr -s ' \n' ' ')"
"$top/scripts/install-packages.sh" $wanted

mkdir -p "$out"
cmake -S "$top" -B "$out/pcpad" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPCPAD_TESTS=OFF >/dev/null
cmake --build "$out/pcpad" --target pty_bench echo_floor >/dev/null
if [ -z "${PCPAD:-}" ]; then
    if cmake --build "$out/pcpad" --target pcpad >"$out/pcpad-build.log" 2>&1; then
        PCPAD=$(find "$out/pcpad" -maxdepth 3 -name pcpad -type f -perm -u+x | head -n 1)
    else
        echo "bench: this tree builds no pcpad program (see $out/pcpad-build.log);" \
             "measuring the peers alone" >&2
        PCPAD=""
    fi
fi
echo "pcpad: ${PCPAD:-none}"
exec "$out/pcpad/bench/pty_bench" ${PCPAD:+--pcpad "$PCPAD"} --echo "$out/pcpad/bench/echo_floor" \
    --csv "$out/results.csv" "$@"
