#!/bin/sh
# What static linking saves at start-up (packaging/lintian-overrides gives the figures): builds
# pcpad in Release mode linked statically and dynamically (-DPCPAD_STATIC=OFF), then for each
# runs S1 (start-up to the first screen: CPU, peak RSS) against mg, and counts the user-space
# instructions of a start on a 2,000-line file up to F1 under callgrind.
# Usage: bench/linking.sh [ROUNDS]
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
out=$top/build-bench/linking
rounds=${1:-11}
"$top/scripts/install-packages.sh" valgrind bsdutils
mkdir -p "$out"
seq 1 2000 | sed 's/$/ of the lines a start reads/' >"$out/start.txt"
for kind in static dynamic; do
    static=ON
    [ "$kind" = dynamic ] && static=OFF
    cmake -S "$top" -B "$out/$kind" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPCPAD_TESTS=OFF \
        -DPCPAD_STATIC=$static >/dev/null
    cmake --build "$out/$kind" --target pcpad --parallel 4 >/dev/null
done
for kind in static dynamic; do
    echo "== $kind"
    PCPAD=$out/$kind/pcpad "$top/bench/run.sh" --scenarios S1 --editors pcpad,mg \
        --terms xterm-256color --rounds "$rounds" | sed -n '/^== TERM/,/^== Targets/p'
    rm -f "$out/callgrind.out"
    (sleep 3; printf '\033OP'; sleep 0.5; printf 'y'; sleep 1) |
        (cd "$out" && TERM=xterm-256color script -qfec \
            "valgrind --tool=callgrind --callgrind-out-file=$out/callgrind.out $out/$kind/pcpad start.txt" \
            /dev/null >/dev/null 2>&1)
    printf 'instructions, start to F1: '
    callgrind_annotate "$out/callgrind.out" | sed -n 's/ *(100.0%) *PROGRAM TOTALS//p'
done
