#!/bin/sh
# Measures what the undo journal costs a typed key: the one-key scenarios (K1..K5, L1..L3, see
# README.md) on pcpad built as usual and on the same build without the journal
# (-DPCPAD_JOURNAL=OFF), in alternating rounds, and checks that CPU per key with the journal
# stays within 5 % of the figure without it (the median of the rounds). Not part of the tests.
# Usage: bench/journal.sh [ROUNDS] [TERM]   (7 rounds and xterm-256color by default)
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
out=$top/build-bench
rounds=${1:-7}
term=${2:-xterm-256color}
scenarios=K1,K2,K3,K4,K5,L1,L2,L3

# shellcheck disable=SC2046
"$top/scripts/install-packages.sh" $(sed 's/#.*//' "$top/scripts/packages/bench.txt")
mkdir -p "$out"
for variant in journal nojournal; do
    journal=ON
    [ "$variant" = nojournal ] && journal=OFF
    cmake -S "$top" -B "$out/pcpad-$variant" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DPCPAD_TESTS=OFF -DPCPAD_JOURNAL=$journal >/dev/null
    cmake --build "$out/pcpad-$variant" --target pcpad >/dev/null
done
cmake --build "$out/pcpad-journal" --target pty_bench >/dev/null
bench=$out/pcpad-journal/bench/pty_bench

figures=$out/journal.csv
: >"$figures"
round=1
while [ "$round" -le "$rounds" ]; do
    # Alternating which goes first, so that neither always runs on a machine the other warmed.
    order="journal nojournal"
    [ $((round % 2)) -eq 0 ] && order="nojournal journal"
    for variant in $order; do
        "$bench" --pcpad "$out/pcpad-$variant/pcpad" --editors pcpad --rounds 1 \
            --terms "$term" --scenarios "$scenarios" --csv "$out/journal-round.csv" >/dev/null
        awk -F, -v v="$variant" 'NR > 1 && $4 == "pcpad" && $5 == 1 { print v "," $3 "," $7 }' \
            "$out/journal-round.csv" >>"$figures"
    done
    echo "round $round of $rounds done" >&2
    round=$((round + 1))
done

# The median CPU per key of each scenario and variant, and the ratio.
echo "CPU per key (us), median of $rounds rounds, TERM=$term: with the journal, without, ratio"
status=0
for s in $(echo "$scenarios" | tr ',' ' '); do
    median() {
        awk -F, -v v="$1" -v s="$s" '$1 == v && $2 == s { print $3 * 1000 }' "$figures" |
            sort -n | awk '{ a[NR] = $1 } END { if (NR == 0) print 0;
                else if (NR % 2) print a[(NR + 1) / 2]; else print (a[NR / 2] + a[NR / 2 + 1]) / 2 }'
    }
    with=$(median journal)
    without=$(median nojournal)
    verdict=$(awk -v a="$with" -v b="$without" 'BEGIN {
        r = b > 0 ? a / b : 0; printf "%.3f %s", r, (r <= 1.05 && b > 0) ? "met" : "MISSED" }')
    printf '%s  %8.1f  %8.1f  %s\n' "$s" "$with" "$without" "$verdict"
    case $verdict in *MISSED) status=1 ;; esac
done
exit $status
