#!/bin/sh
# Builds the libFuzzer targets with clang and the address and undefined-behaviour sanitizers in
# build-fuzz/, and runs each for a bounded time, starting from the seeds in fuzz/corpus/. Then
# runs the differential check (tests/differential/) as long, from a seed of the clock
# (PCPAD_DIFFERENTIAL_SEED sets it): random key scripts on the scripted platform, in the
# terminal build and, where DOSBox is installed, on PCPAD.COM, one worker each, side by side.
# Usage: scripts/fuzz.sh [seconds per target] [target...]   (the check's target: differential)
# A finding stops its target; the input is left in build-fuzz/findings/ (the differential's
# runs in build-fuzz/differential/) and the script fails.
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
# Every target fuzz/CMakeLists.txt lists and the differential check, unless some were named.
targets=${*:-$(tr '\n' ' ' <"$build/fuzz/targets.txt") differential}
fuzzers=""
differential=no
for target in $targets; do
    if [ "$target" = differential ]; then
        differential=yes
    else
        fuzzers="$fuzzers $target"
    fi
done
# shellcheck disable=SC2086
[ -z "$fuzzers" ] || cmake --build "$build" --target $fuzzers

status=0
for target in $fuzzers; do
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

# The differential check needs the test build: build/, configured as scripts/setup.sh does.
if [ "$differential" = yes ]; then
    tests=$top/build
    [ -f "$tests/CMakeCache.txt" ] || cmake -S "$top" -B "$tests" -G Ninja \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPCPAD_WERROR=ON >/dev/null
    if ! cmake --build "$tests" --target help | grep -q '^differential:'; then
        echo "== differential skipped: it is not built without libvterm (libvterm-dev)" >&2
        exit $status
    fi
    cmake --build "$tests" --target differential pcpad pcpad_com pcpad_keyfeed
    seed=${PCPAD_DIFFERENTIAL_SEED:-$(date +%s)}
    tool=$tests/tests/differential/differential
    work=$build/differential
    rm -rf "$work"
    mkdir -p "$work"
    echo "== differential for ${seconds}s from seed $seed"
    "$tool" --seconds "$seconds" --seed "$seed" --work "$work/scripted" \
        >"$work/scripted.log" 2>&1 &
    scriptedRun=$!
    "$tool" --seconds "$seconds" --seed "$((seed + 1000000))" --pcpad "$tests/pcpad" \
        --work "$work/terminal" >"$work/terminal.log" 2>&1 &
    terminalRun=$!
    dosRun=""
    if command -v dosbox >/dev/null 2>&1; then
        "$tool" --seconds "$seconds" --seed "$((seed + 2000000))" \
            --dos "$tests/src/main/dos/PCPAD.COM" "$tests/tests/dos/KEYFEED.COM" \
            "$top/tests/dos/run-dosbox.sh" --work "$work/dos" >"$work/dos.log" 2>&1 &
        dosRun=$!
    fi
    finished() {
        if wait "$2"; then
            tail -n 1 "$work/$1.log"
        else
            tail -n 60 "$work/$1.log" >&2
            echo "differential ($1): differences, the runs kept in $work/$1/" >&2
            status=1
        fi
    }
    finished scripted "$scriptedRun"
    finished terminal "$terminalRun"
    [ -z "$dosRun" ] || finished dos "$dosRun"
fi
exit $status
