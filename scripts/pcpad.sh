#!/bin/sh
# Sets up what is missing, builds pcpad and starts it on the given file: scripts/pcpad.sh FILE
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh" >&2
if [ ! -x "$top/build/pcpad" ]; then
    echo "pcpad: the terminal program is not built yet (only the tests are)." >&2
    exit 1
fi
exec "$top/build/pcpad" "$@"
