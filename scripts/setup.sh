#!/bin/sh
# Installs the Debian packages that pcpad's build and tests need, when any is missing, and
# configures and builds pcpad in build/ (and, with --sanitize, in build-sanitize/ as well).
# Usage: scripts/setup.sh [--sanitize]
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)

wanted=$(cat "$top"/scripts/packages/*.txt | sed 's/#.*//' | tr -s ' \n' '\n' | sed '/^$/d' | sort -u)
missing=""
for package in $wanted; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $package"
    fi
done
if [ -n "$missing" ]; then
    echo "Installing:$missing"
    if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq $missing >/dev/null
fi

configure_and_build() {
    dir=$1; shift
    cmake -S "$top" -B "$top/$dir" -G Ninja "$@" >/dev/null
    cmake --build "$top/$dir"
}

configure_and_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPCPAD_WERROR=ON
if [ "${1:-}" = "--sanitize" ]; then
    configure_and_build build-sanitize -DCMAKE_BUILD_TYPE=Debug -DPCPAD_WERROR=ON -DPCPAD_SANITIZE=ON
fi
