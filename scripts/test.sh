#!/bin/sh
# Sets up what is missing, builds pcpad normally and with the address and undefined-behaviour
# sanitizers, and runs every test in both builds.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh" --sanitize

status=0
echo "== tests, normal build"
ctest --test-dir "$top/build" --output-on-failure -j "$(nproc)" || status=1
echo "== tests, sanitizer build"
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir "$top/build-sanitize" --output-on-failure -j "$(nproc)" || status=1
exit $status
