#!/bin/sh
# Fails when a C++ file includes a header its layer may not use: an upward or sideways include
# in the core, a core layer reaching into a platform, one platform reaching into another.
# Usage: tests/house/check-layers.sh [SOURCE_DIR]
#
# The layer table is in docs/hacking.md, the block after the line that names this script.
set -eu
top=${1:-$(cd "$(dirname "$0")/../.." && pwd)}
cd "$top"

table=$(awk '/check-layers.sh reads the block below/ { found = 1; next }
    found && /^```/ { if (inside) exit; inside = 1; next }
    inside' docs/hacking.md)
[ -n "$table" ] || { echo "check-layers: no layer table in docs/hacking.md" >&2; exit 1; }

files=$(find src tests fuzz bench \( -name '*.cpp' -o -name '*.h' \) -type f | sort)
# shellcheck disable=SC2086
grep -Hn '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' $files | awk -v table="$table" '
BEGIN {
    core = "app files editor display text charset platform/Services.h"
    n = split(table, rows, "\n")
    for (i = 1; i <= n; i++) {
        if (split(rows[i], f, " ") < 2) continue
        allowed = ""
        for (j = 2; j in f; j++) allowed = allowed " " (f[j] == "core" ? core : f[j])
        may[f[1]] = allowed
    }
    bad = 0
}
# The row of a file: its longest folder in the table.
function layerOf(path,    p) {
    p = path
    while (p ~ /\//) {
        sub(/\/[^\/]*$/, "", p)
        if (p in may) return p
    }
    return ""
}
function allows(layer, name,    list, k, m) {
    m = split(may[layer], list, " ")
    for (k = 1; k <= m; k++) {
        if (name == list[k] || index(name, list[k] "/") == 1) return 1
    }
    return 0
}
{
    split($0, part, ":")
    file = part[1]; line = part[2]
    name = $0; sub(/^[^"]*"/, "", name); sub(/".*$/, "", name)
    layer = layerOf(file)
    if (layer == "") {
        printf "%s: no row of the layer table covers this folder\n", file
        bad = 1
        next
    }
    folder = file; sub(/\/[^\/]*$/, "", folder)
    if (name !~ /\// && (system("test -f \"" folder "/" name "\"") == 0)) next
    if (!allows(layer, name)) {
        printf "%s:%s: %s may not include \"%s\"\n", file, line, layer, name
        bad = 1
    }
}
END { exit bad }
' || { echo "check-layers: includes against the layer table in docs/hacking.md" >&2; exit 1; }
echo "$(echo "$files" | wc -l) files keep to their layers"
