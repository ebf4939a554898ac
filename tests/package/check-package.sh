#!/bin/sh
# Installs the build into a temporary prefix and packages it: the tree holds the program, its
# manual and the notes on terminals, the manual renders without warnings, the .deb names its
# dependencies, and --help and --version answer as the manual says.
# Usage: check-package.sh BUILD_DIR
set -u
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
check() {
    if eval "$2"; then echo "ok: $1"; else echo "FAIL: $1"; failures=$((failures + 1)); fi
}

cmake --install "$build" --prefix "$work/prefix" >/dev/null
check "the program is installed" '[ -x "$work/prefix/bin/pcpad" ]'
check "the manual is installed" '[ -f "$work/prefix/share/man/man1/pcpad.1" ]'
check "the DOS build is installed beside them" '[ -f "$work/prefix/share/pcpad/PCPAD.COM" ]'
check "the terminal notes and the console keymap are installed" \
    '[ -f "$work/prefix/share/doc/pcpad/terminals.md" ] && [ -f "$work/prefix/share/doc/pcpad/linux-console.map" ]'

MANWIDTH=80 man --warnings -l "$work/prefix/share/man/man1/pcpad.1" >"$work/man.txt" 2>"$work/man.err"
check "the manual renders" '[ -s "$work/man.txt" ]'
check "the manual renders without warnings" '[ ! -s "$work/man.err" ]'
check "the manual has the key table" 'grep -q "Ctrl-F7" "$work/man.txt"'
check "the manual names the installed keymap" \
    'grep -q "/usr/share/doc/pcpad/linux-console.map" "$work/man.txt"'
check "the manual says where the DOS build is" \
    'grep -q "/usr/share/pcpad/PCPAD.COM" "$work/man.txt"'

"$work/prefix/bin/pcpad" --help >"$work/help.txt" 2>&1
helpStatus=$?
check "--help exits 0" '[ $helpStatus -eq 0 ]'
check "--help prints the key table" 'grep -q "Ctrl-F7" "$work/help.txt" && grep -q "Shift-F8" "$work/help.txt"'
version=$("$work/prefix/bin/pcpad" --version 2>&1)
versionStatus=$?
manVersion=$(sed -n 's/^\.TH .*"pcpad \([0-9.]*\)".*/\1/p' "$work/prefix/share/man/man1/pcpad.1")
check "--version exits 0" '[ $versionStatus -eq 0 ]'
check "--version prints the version of the manual" \
    '[ -n "$manVersion" ] && case "$version" in *"$manVersion"*) true ;; *) false ;; esac'

(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" >/dev/null 2>"$work/cpack.err")
deb=$(ls "$work"/pcpad_*.deb 2>/dev/null | head -n 1)
check "the .deb builds" '[ -n "$deb" ]'
if [ -n "$deb" ]; then
    dpkg-deb -f "$deb" Package Version Depends >"$work/control.txt"
    check "the .deb is named pcpad" 'grep -q "^Package: pcpad$" "$work/control.txt"'
    # The dependencies are what the program links: none for a static program.
    if file -L "$work/prefix/bin/pcpad" | grep -q "dynamically linked"; then
        check "the .deb depends on the C library" 'grep -q "^Depends:.*libc6" "$work/control.txt"'
    else
        check "a static program's .deb depends on nothing" '! grep -q "^Depends:" "$work/control.txt"'
    fi
    check "the .deb holds the program and the manual" \
        'dpkg-deb -c "$deb" | grep -q "bin/pcpad$" && dpkg-deb -c "$deb" | grep -q "man1/pcpad.1"'
    dpkg-deb -c "$deb" >"$work/contents.txt"
    check "the .deb puts the DOS build in /usr/share/pcpad" \
        'grep -q "[.]/usr/share/pcpad/PCPAD.COM$" "$work/contents.txt"'
    check "the .deb holds the terminal notes and the console keymap" \
        'grep -q "share/doc/pcpad/terminals.md$" "$work/contents.txt" &&
         grep -q "share/doc/pcpad/linux-console.map$" "$work/contents.txt"'
fi
[ "$failures" -eq 0 ]
