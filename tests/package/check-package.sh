#!/bin/sh
# Installs the build into a temporary prefix and packages it: the tree holds the program, its
# manual and the notes on terminals, the manual renders without warnings, the .deb names its
# dependencies and has what Debian asks of a package (lintian finds no error, where it is
# installed), and --help and --version answer as the manual says.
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
check "the manual is installed, gzipped" '[ -f "$work/prefix/share/man/man1/pcpad.1.gz" ]'
check "the copyright file and the package's changelog are installed" \
    '[ -f "$work/prefix/share/doc/pcpad/copyright" ] &&
     gzip -t "$work/prefix/share/doc/pcpad/changelog.Debian.gz"'
check "the DOS build is installed beside them" '[ -f "$work/prefix/share/pcpad/PCPAD.COM" ]'
check "the terminal notes and the console keymap are installed" \
    '[ -f "$work/prefix/share/doc/pcpad/terminals.md" ] && [ -f "$work/prefix/share/doc/pcpad/linux-console.map" ]'

MANWIDTH=80 man --warnings -l "$work/prefix/share/man/man1/pcpad.1.gz" >"$work/man.txt" 2>"$work/man.err"
check "the manual renders" '[ -s "$work/man.txt" ]'
check "the manual renders without warnings" '[ ! -s "$work/man.err" ]'
check "the manual has the key table" 'grep -q "Ctrl-F7" "$work/man.txt"'
check "the manual names the installed keymap" \
    'grep -q "/usr/share/doc/pcpad/linux-console.map" "$work/man.txt"'
check "the manual says where the DOS build is" \
    'grep -q "/usr/share/pcpad/PCPAD.COM" "$work/man.txt"'
check "the sentence after the key table is a paragraph of its own" \
    'grep -B1 "Shift-F1 *shows this table" "$work/man.txt" | head -n 1 | grep -q "^ *$"'

"$work/prefix/bin/pcpad" --help >"$work/help.txt" 2>&1
helpStatus=$?
check "--help exits 0" '[ $helpStatus -eq 0 ]'
check "--help prints the key table" 'grep -q "Ctrl-F7" "$work/help.txt" && grep -q "Shift-F8" "$work/help.txt"'
# The key table's rows: the keys, then at least two blanks before what they do.
sed -n '/^Moving$/,/^Options/p' "$work/help.txt" | grep "^  " >"$work/help-keys.txt"
check "--help sets every key apart from what it does" \
    '[ -s "$work/help-keys.txt" ] && ! grep -Ev "^  [^ ]+( [^ ]+)*   *[^ ]" "$work/help-keys.txt"'
version=$("$work/prefix/bin/pcpad" --version 2>&1)
versionStatus=$?
manVersion=$(gzip -dc "$work/prefix/share/man/man1/pcpad.1.gz" |
    sed -n 's/^\.TH .*"pcpad \([0-9.]*\)".*/\1/p')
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
    dpkg-deb -c "$deb" >"$work/contents.txt"
    check "the .deb holds the program and the manual" \
        'grep -q "bin/pcpad$" "$work/contents.txt" && grep -q "man1/pcpad.1.gz$" "$work/contents.txt"'
    check "the .deb holds the copyright file and the changelog" \
        'grep -q "[.]/usr/share/doc/pcpad/copyright$" "$work/contents.txt" &&
         grep -q "[.]/usr/share/doc/pcpad/changelog.Debian.gz$" "$work/contents.txt"'
    # A static program carries the override that says why; a dynamic one needs none.
    if file -L "$work/prefix/bin/pcpad" | grep -q "dynamically linked"; then
        check "a dynamic program's .deb overrides nothing" \
            '! grep -q "lintian/overrides" "$work/contents.txt"'
    else
        check "a static program's .deb says why in a lintian override" \
            'grep -q "[.]/usr/share/lintian/overrides/pcpad$" "$work/contents.txt"'
    fi
    check "the .deb puts the DOS build in /usr/share/pcpad" \
        'grep -q "[.]/usr/share/pcpad/PCPAD.COM$" "$work/contents.txt"'
    check "the .deb holds the terminal notes and the console keymap" \
        'grep -q "share/doc/pcpad/terminals.md$" "$work/contents.txt" &&
         grep -q "share/doc/pcpad/linux-console.map$" "$work/contents.txt"'
    changelogVersion=$(gzip -dc "$work/prefix/share/doc/pcpad/changelog.Debian.gz" |
        sed -n '1s/^pcpad (\(.*\)) .*/\1/p')
    debVersion=$(dpkg-deb -f "$deb" Version)
    check "the changelog's first entry is the package's version" \
        '[ -n "$changelogVersion" ] && [ "$changelogVersion" = "$debVersion" ]'
    check "the maintainer is an address on a real host" \
        '! dpkg-deb -f "$deb" Maintainer | grep -Eq "@(localhost|localdomain)>|@[^.>]*>"'
    if command -v lintian >/dev/null 2>&1; then
        # Errors only: the warning of an upload to Debian's archive (a first upload closes no
        # bug) does not apply to a package built from the tree.
        lintian --fail-on error "$deb" >"$work/lintian.txt" 2>&1
        lintianStatus=$?
        sed 's/^/    /' "$work/lintian.txt"
        check "lintian finds no error in the .deb" '[ $lintianStatus -eq 0 ]'
    else
        echo "skipped: lintian is not installed (scripts/setup.sh installs it)"
    fi
fi
[ "$failures" -eq 0 ]
