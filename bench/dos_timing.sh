#!/bin/sh
# DOS on a slow machine: PCPAD.COM under DOSBox at cycles=3000 (about a 386SX), each key
# script run a few times with the key feeder of the tests, timed by the wall clock (DOSBox at
# fixed cycles runs in real time). A key's cost is the run with it, 20 times over, minus the
# run without it, over 20: End (with Home back) and a character typed at the end of a line of
# 65,000 bytes, PgDn on the benchmark text; and Shift-F9 replacing 2,000 occurrences.
# Usage: bench/dos_timing.sh [ROUNDS]     (after scripts/setup.sh has built build/)
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
rounds=${1:-3}
pcpad=${PCPAD_COM:-$top/build/src/main/dos/PCPAD.COM}
feeder=${KEYFEED_COM:-$top/build/tests/dos/KEYFEED.COM}
for f in "$pcpad" "$feeder"; do
    [ -f "$f" ] || { echo "dos_timing: $f is missing (run scripts/setup.sh)" >&2; exit 2; }
done
command -v dosbox >/dev/null || { echo "dos_timing: dosbox is not installed" >&2; exit 2; }
work=$(mktemp -d "${TMPDIR:-/tmp}/pcpad-dos-timing-XXXXXX")
[ -n "${KEEP:-}" ] || trap 'rm -rf "$work"' EXIT
cp "$pcpad" "$work/PCPAD.COM"
cp "$feeder" "$work/KEYFEED.COM"
# One line of 65,000 bytes (LF-only lines: one line to pcpad) and CR LF lines of 10..79 bytes.
python3 - "$work" <<'PY'
import random, sys
w = sys.argv[1]
r = random.Random(16)
line = bytearray()
while len(line) < 65000:
    x = r.randrange(64)
    line += b'\n' if x == 0 else b' ' if x < 8 else bytes([97 + x % 26])
open(w + '/LONG.TXT', 'wb').write(bytes(line[:65000]))
text = bytearray()
n = 1
while len(text) < 64000:
    body = b'L%04d ' % n + bytes(r.choice(b'abcdefghij klmnop') for _ in range(r.randrange(4, 73)))
    text += body + b'\r\n'
    n += 1
open(w + '/TEXT.TXT', 'wb').write(bytes(text[:64000]))
keys = {'end': 0x4F00, 'pgdn': 0x5100, 'f1': 0x3B00, 'y': 0x1579, 'x': 0x2D78}
# A pause (FFFFh) after each key: the key is not typed ahead, so each is drawn before the next.
def script(name, words):
    open(w + '/' + name, 'wb').write(
        b''.join(keys[k].to_bytes(2, 'little') + b'\xff\xff' for k in words))
keys['home'] = 0x4700
script('BASE.KEY', ['f1', 'y'])
script('END.KEY', ['end', 'home'] * 20 + ['f1', 'y'])
script('ENDONE.KEY', ['end', 'f1', 'y'])
script('TYPE.KEY', ['end'] + ['x'] * 20 + ['f1', 'y'])
script('PGDN.KEY', ['pgdn'] * 20 + ['f1', 'y'])
# 2,000 lines of 32 bytes, one "needle" on each: Shift-F9 replaces them all by "pin" (Y), or
# the same prompts answered N.
open(w + '/REPL.TXT', 'wb').write(
    b''.join(b'L%04d the needle of this line.\r\n' % i for i in range(1, 2001)))
keys.update({'sf9': 0x5C00, 'enter': 0x1C0D, 'n': 0x316E, 'e': 0x1265, 'd': 0x2064,
             'l': 0x266C, 'p': 0x1970, 'i': 0x1769})
prompts = ['sf9'] + list('needle') + ['enter'] + list('pin') + ['enter']
script('REPLNO.KEY', prompts + ['n', 'f1', 'y'])
script('REPLALL.KEY', prompts + ['y', 'f1', 'y'])
PY
conf() {
    cat <<CONF
[sdl]
output=surface
[dosbox]
machine=vgaonly
memsize=4
[render]
frameskip=0
[cpu]
core=normal
cputype=386
cycles=fixed 3000
[mixer]
nosound=true
[speaker]
pcspeaker=false
[dos]
xms=false
ems=false
umb=false
[autoexec]
@echo off
mount c "$work" > NUL
c:
KEYFEED $1
PCPAD.COM $2
exit
CONF
}
# Seconds of one run (DOSBox start-up included: the differences count).
run() {
    conf "$1" "$2" > "$work/dosbox.conf"
    start=$(date +%s.%N)
    HOME="$work" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
        timeout 120 dosbox -conf "$work/dosbox.conf" > "$work/dosbox.log" 2>&1
    end=$(date +%s.%N)
    awk -v a="$start" -v b="$end" 'BEGIN {printf "%.3f\n", b - a}' 
}
median() { sort -n | awk '{v[NR]=$1} END {print (NR%2) ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2}'; }
measure() {  # KEYS FILE -> the median of the rounds
    i=0
    while [ $i -lt "$rounds" ]; do run "$1" "$2"; i=$((i + 1)); done | median
}
longBase=$(measure BASE.KEY LONG.TXT)
longEndHome=$(measure END.KEY LONG.TXT)
longEnd=$(measure ENDONE.KEY LONG.TXT)
longType=$(measure TYPE.KEY LONG.TXT)
textBase=$(measure BASE.KEY TEXT.TXT)
textPgdn=$(measure PGDN.KEY TEXT.TXT)
replNo=$(measure REPLNO.KEY REPL.TXT)
replAll=$(measure REPLALL.KEY REPL.TXT)
per() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.4f\n", (a - b) / 20}'; }
echo "DOS under DOSBox, cycles=3000 (about a 386SX), median of $rounds runs, seconds of wall time"
printf '%-52s %8s %8s   %s\n' "keys" "run" "per key" "target"
printf '%-52s %8.2f\n' "65,000-byte line: start and leave (F1 Y)" "$longBase"
printf '%-52s %8.2f %8.3f   End <= 0.30\n' "65,000-byte line: 20 x (End, Home)" "$longEndHome" \
    "$(per "$longEndHome" "$longBase")"
printf '%-52s %8.2f %8.3f   <= 0.30\n' "65,000-byte line: End, then 20 x typed at its end" \
    "$longType" "$(per "$longType" "$longEnd")"
printf '%-52s %8.2f\n' "benchmark text: start and leave (F1 Y)" "$textBase"
printf '%-52s %8.2f %8.3f   <= 0.06\n' "benchmark text: 20 x PgDn (a BIOS scroll, 18 rows drawn)" \
    "$textPgdn" "$(per "$textPgdn" "$textBase")"
printf '%-52s %8.2f %8.3f   (one command)\n' "2,000 lines: Shift-F9 replacing 2,000 occurrences" \
    "$replAll" "$(awk -v a="$replAll" -v b="$replNo" 'BEGIN {printf "%.4f\n", a - b}')"
