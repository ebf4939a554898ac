#!/bin/sh
# Builds the libFuzzer targets with clang and the address and undefined-behaviour sanitizers in
# build-fuzz/, and runs each for a bounded time, starting from the seeds in fuzz/corpus/.
# Usage: scripts/fuzz.sh [seconds per target] [target...]
# A finding stops its target; the input is left in build-fuzz/findings/ and the script fails.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-30}
[ $# -gt 0 ] && shift
build=$top/build-fuzz

if ! command -v clang++ >/dev/null 2>&1; then
    echo "fuzz.sh: clang++ is missing (scripts/packages/fuzz.txt lists what to install)" >&2
    exit 1
fi
CXX=clang++ cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DPCPAD_FUZZ=ON -DPCPAD_SANITIZE=ON -DPCPAD_TESTS=OFF -DPCPAD_WERROR=ON \
    -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link" >/dev/null
# Every target fuzz/CMakeLists.txt lists, unless some were named.
targets=${*:-$(tr '\n' ' ' <"$build/fuzz/targets.txt")}
# shellcheck disable=SC2086
cmake --build "$build" --target $targets

status=0
for target in $targets; do
    work=$build/corpus/$target
    findings=$build/findings/$target
    mkdir -p "$work" "$findings"
    dict=""
    [ -f "$top/fuzz/$target.dict" ] && dict="-dict=$top/fuzz/$target.dict"
    echo "== $target for ${seconds}s"
    # New inputs go to the work corpus; the committed seeds are only read.
    # shellcheck disable=SC2086
    if ! ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
        "$build/fuzz/$target" -max_total_time="$seconds" -timeout=60 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$findings/" $dict \
        "$work" "$top/fuzz/corpus/$target" 2>"$build/$target.log"; then
        tail -n 60 "$build/$target.log" >&2
        echo "$target: a finding, kept in $findings/" >&2
        status=1
    else
        grep -E '^stat::number_of_executed_units|^#[0-9]+.*DONE' "$build/$target.log" || true
    fi
done
exit $status
