#!/bin/sh
# Installs the Debian packages that pcpad's build and tests need, when any is missing, and
# configures and builds pcpad in build/ (and, with --sanitize, in build-sanitize/ as well).
# Usage: scripts/setup.sh [--sanitize]
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)

wanted=$(cat "$top"/scripts/packages/*.txt | sed 's/#.*//' | tr -s ' \n' '\n' | sed '/^$/d' | sort -u)
"$top/scripts/install-packages.sh" $wanted

configure_and_build() {
    dir=$1; shift
    cmake -S "$top" -B "$top/$dir" -G Ninja "$@" >/dev/null
    cmake --build "$top/$dir"
}

configure_and_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPCPAD_WERROR=ON
if [ "${1:-}" = "--sanitize" ]; then
    configure_and_build build-sanitize -DCMAKE_BUILD_TYPE=Debug -DPCPAD_WERROR=ON -DPCPAD_SANITIZE=ON
fi
