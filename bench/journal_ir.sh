#!/bin/sh
# What the undo journal costs a key, counted in instructions rather than timed: the machine's
# load moves CPU times by far more than the journal's share, instruction counts hardly at all.
# Runs pcpad (the two Release builds bench/journal.sh makes, with and without the journal)
# under valgrind's callgrind in tmux on the benchmark's kind of text, types each one-key
# scenario's keys one at a time, and counts the instructions per key: the run with the keys
# less the same run without them, over their number. Target: at most 5 % more with the
# journal. Not part of the tests. Usage: bench/journal_ir.sh [KEYS]   (200 by default)
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
out=$top/build-bench
keys=${1:-200}
"$top/scripts/install-packages.sh" tmux valgrind
for variant in journal nojournal; do
    [ -x "$out/pcpad-$variant/pcpad" ] || {
        echo "journal_ir: run bench/journal.sh first (it builds $out/pcpad-$variant)" >&2
        exit 1
    }
done
work=$(mktemp -d)
trap 'tmux -L pcpad-ir kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
# Lines of 16..76 characters, each starting with its own tag, CR LF after each, 64,000 bytes.
awk 'BEGIN { for (i = 1; n < 63900; ++i) { s = sprintf("L%04d ", i);
    for (k = 0; k <= i % 7; ++k) s = s "abcdefghij"; printf "%s\r\n", s; n += length(s) + 2 } }' \
    >"$work/text.txt"

# instructions VARIANT SETUP KEY... : the count of a run that types SETUP, then the keys.
instructions() {
    variant=$1
    setup=$2
    shift 2
    cp "$work/text.txt" "$work/t.txt"
    rm -f "$work/out.cg"
    tmux -L pcpad-ir -f /dev/null new-session -d -s t -x 80 -y 25 \
        "cd '$work' && LANG=C.UTF-8 TERM=xterm-256color valgrind --tool=callgrind \
         --callgrind-out-file='$work/out.cg' '$out/pcpad-$variant/pcpad' t.txt 2>/dev/null"
    until tmux -L pcpad-ir capture-pane -p -t t 2>/dev/null | grep -q F10UDEL; do sleep 0.1; done
    for k in $setup "$@"; do
        tmux -L pcpad-ir send-keys -t t "$k"
        sleep 0.02
    done
    sleep 0.3
    tmux -L pcpad-ir send-keys -t t F1
    sleep 0.2
    tmux -L pcpad-ir send-keys -t t y
    while [ ! -s "$work/out.cg" ] || ! grep -q '^summary' "$work/out.cg"; do sleep 0.1; done
    tmux -L pcpad-ir kill-server 2>/dev/null || true
    sed -n 's/^summary: //p' "$work/out.cg"
}

# scenario NAME SETUP "KEY KEY": the keys repeated until there are $keys of them.
scenario() {
    name=$1
    setup=$2
    pattern=$3
    set --
    while [ $# -lt "$keys" ]; do
        # shellcheck disable=SC2086
        set -- "$@" $pattern
    done
    for variant in journal nojournal; do
        base=$(instructions "$variant" "$setup")
        full=$(instructions "$variant" "$setup" "$@")
        eval "per_$variant=\$(( (full - base) / $# ))"
    done
    # shellcheck disable=SC2154
    awk -v n="$name" -v a="$per_journal" -v b="$per_nojournal" 'BEGIN {
        r = a / b; printf "%-3s %10d %10d  %.4f %s\n", n, a, b, r, r <= 1.05 ? "met" : "MISSED" }'
}

echo "instructions per key ($keys keys): with the journal, without, ratio"
scenario K1 "Down Down Down Down Down Right Right Right Right Right" "x BSpace"
scenario K2 "Down Down Down Down Down Down Down Down Down" "Down Up"
scenario K5 "Down Down Down Down Down End" "Enter BSpace"
scenario T "Down Down Down Down Down End" "a b c d e f g h i j"
