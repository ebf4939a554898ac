#!/bin/sh
# Runs clang-tidy (.clang-tidy) on every source of src/, headers of src/ included, with the
# compile commands of a build; fails on any warning and on a clang-tidy that fails.
# Usage: tests/house/check-tidy.sh [SOURCE_DIR [BUILD_DIR]]
set -eu
# Both absolute, as the compile commands name every file by its absolute path.
top=$(cd "${1:-$(dirname "$0")/../..}" && pwd)
build=$(cd "${2:-$top/build}" && pwd)
command -v clang-tidy >/dev/null 2>&1 || {
    echo "check-tidy: clang-tidy is missing (scripts/setup.sh installs it)" >&2
    exit 1
}
[ -f "$build/compile_commands.json" ] || {
    echo "check-tidy: no $build/compile_commands.json (configure a build first)" >&2
    exit 1
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The build compiles the core twice, for the host and for 16-bit DOS: clang-tidy reads each
# core file with its host command, and the DOS platform's files with their 16-bit one, less
# the options only g++ knows.
awk -v src="$top/src/" '
/^\{/ { next }
/"directory":/ { dir = $0; sub(/,$/, "", dir) }
/"command":/ { cmd = $0; sub(/,$/, "", cmd) }
/"file":/ { file = $0; sub(/^[^:]*: *"/, "", file); sub(/".*$/, "", file) }
/^\}/ {
    if (index(file, src) != 1) next
    n++; files[n] = file; cmds[n] = cmd; dirs[n] = dir; is16[n] = cmd ~ / -m16 /
    if (!is16[n]) host[file] = 1
}
END {
    print "["
    sep = ""
    for (i = 1; i <= n; i++) {
        if (is16[i] && (files[i] in host)) continue
        c = cmds[i]
        gsub(/ -mpreferred-stack-boundary=[0-9]+| -fno-tree-loop-distribute-patterns/, "", c)
        printf "%s{\n%s,\n%s,\n  \"file\": \"%s\"\n}", sep, dirs[i], c, files[i]
        sep = ",\n"
    }
    print "\n]"
}' "$build/compile_commands.json" >"$work/compile_commands.json"

sed -n 's/^  "file": "\(.*\)"$/\1/p' "$work/compile_commands.json" | sort -u >"$work/files"
jobs=$(nproc 2>/dev/null || echo 2)
# A failed run (a compile error, a crash, a bad .clang-tidy) fails the check even when it
# printed no warning: xargs answers non-zero when any clang-tidy did.
status=0
xargs -P "$jobs" -n 1 clang-tidy --quiet -p "$work" --header-filter="^$top/src/" \
    <"$work/files" >"$work/out" 2>"$work/err" || status=$?
grep -E '(warning|error): ' "$work/out" | sort -u >"$work/warnings" || true
if [ -s "$work/warnings" ]; then
    cat "$work/warnings"
    echo "check-tidy: $(wc -l <"$work/warnings") warnings in src/" >&2
    exit 1
fi
if [ "$status" -ne 0 ]; then
    grep -v -E '^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$' "$work/err" >&2 || true
    echo "check-tidy: clang-tidy failed (exit $status)" >&2
    exit 1
fi
echo "$(wc -l <"$work/files") files of src/ pass clang-tidy"
