#!/bin/sh
# Sets up what is missing, builds pcpad normally and with the address and undefined-behaviour
# sanitizers, and runs every test in both builds, after a short bounded run of each fuzz target
# (PCPAD_FUZZ_SECONDS per target, 20 by default; 0 skips it).
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh" --sanitize

status=0
fuzz_seconds=${PCPAD_FUZZ_SECONDS:-20}
if [ "$fuzz_seconds" -gt 0 ]; then
    echo "== fuzzing, ${fuzz_seconds}s per target"
    "$top/scripts/fuzz.sh" "$fuzz_seconds" || status=1
fi
echo "== tests, normal build"
ctest --test-dir "$top/build" --output-on-failure -j "$(nproc)" || status=1
echo "== tests, sanitizer build"
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir "$top/build-sanitize" --output-on-failure -j "$(nproc)" || status=1
exit $status
