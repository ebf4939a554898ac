#!/bin/sh
# Fails when a C++ file of the tree differs from what clang-format makes of it (.clang-format).
# Usage: tests/house/check-format.sh [SOURCE_DIR]
set -eu
top=${1:-$(cd "$(dirname "$0")/../.." && pwd)}
cd "$top"
files=$(find src tests bench fuzz \( -name '*.cpp' -o -name '*.h' \) -type f | sort)
clang-format --dry-run -Werror $files
echo "$(echo "$files" | wc -l) files formatted"
