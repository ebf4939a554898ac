#!/usr/bin/env python3
"""Narrows a script the differential check reported down to a few keys.

Usage: tests/differential/narrow.py DIFFERENTIAL SEED 'KEYS' 'WHAT' [PLATFORM OPTIONS...]
DIFFERENTIAL is the built tool, SEED and KEYS what it printed, WHAT a piece of the line that
reported the difference (it must still be printed), PLATFORM OPTIONS as given to the tool
(--pcpad build/pcpad, or --dos PCPAD.COM KEYFEED.COM run-dosbox.sh). It takes the shortest
prefix of the keys that still shows WHAT, then leaves out ever smaller runs of keys while it
still does, and prints the keys left and the tool's report on them.
"""
import re
import subprocess
import sys


def main():
    tool, seed, keys, what, *platform = sys.argv[1:]
    tokens = re.findall(r'<[^>]*>|[^<]', keys)

    def shows(toks):
        k = '<pause>' + ''.join(toks)
        run = subprocess.run([tool, '--scripts', '1', '--seed', seed, '--keys', k,
                              '--work', '/tmp/pcpad-narrow-' + seed] + platform,
                             capture_output=True, text=True, errors='replace', check=False)
        return what in run.stdout, run.stdout

    low, high = 0, len(tokens)
    while low < high:
        middle = (low + high) // 2
        if shows(tokens[:middle])[0]:
            high = middle
        else:
            low = middle + 1
    toks = tokens[:low]
    parts = 2
    while len(toks) >= 2:
        size = max(1, len(toks) // parts)
        for start in range(0, len(toks), size):
            trial = toks[:start] + toks[start + size:]
            if shows(trial)[0]:
                toks = trial
                parts = max(parts - 1, 2)
                break
        else:
            if size == 1:
                break
            parts = min(len(toks), parts * 2)
    print(''.join(toks))
    print(shows(toks)[1])


if __name__ == '__main__':
    main()
