#!/usr/bin/env python3
"""Writes a seed for key_script_fuzzer from a key script in the tests' notation.

Usage: fuzz/seed.py OUT START COLUMNS ROWS FAULT 'script'
START is the header byte that picks the start file (1 T.TXT, 2 B.TXT, 3 F.TXT, 0 none ...),
COLUMNS the screen width (0 = 80), ROWS the rows less one, FAULT the fault selector; the
script uses <F1>..<F10>, <S-Fn>, <C-Fn>, the grey keys, <Enter> <Esc> <BS> <Tab> <pause> ...
"""
import re
import sys

NAMED = ([f"F{n}" for n in range(1, 11)] + [f"S-F{n}" for n in range(1, 11)] +
         [f"C-F{n}" for n in range(1, 11)] +
         ["Home", "Up", "PgUp", "Left", "Right", "End", "Down", "PgDn", "Ins", "Del",
          "C-PgUp", "C-PgDn", "C-Left", "C-Right", "C-Home", "C-End",
          "Enter", "KpEnter", "Tab", "Esc", "BS", "C-BS", "pause", "break", "y", "n",
          "resize", "hangup"])
REPEAT = 0x3D


def encode(script):
    out = bytearray()
    for token in re.findall(r"<[^>]+>|.", script, re.S):
        if token.startswith("<") and len(token) > 1:
            name = token[1:-1]
            count = 1
            if re.fullmatch(r"x[0-9A-Fa-f]{2}", name):
                out += bytes([0x3C, int(name[1:], 16)])
                continue
            m = re.match(r"(\d+)x(.+)", name)
            if m:
                count, name = int(m.group(1)), m.group(2)
            out.append(NAMED.index(name))
            while count > 1:
                step = min(count - 1, 64)
                out += bytes([REPEAT, step - 1])
                count -= step
        else:
            c = ord(token)
            if 0x40 <= c < 0x80 or c >= 0xA0:
                out.append(c)
            elif 0x20 <= c < 0x40:
                out.append(c + 0x60)
            else:
                out += bytes([0x3C, c])
    return bytes(out)


def main():
    out, start, columns, rows, fault, script = sys.argv[1:7]
    data = bytes([int(start, 0), int(columns, 0), int(rows, 0), int(fault, 0)]) + encode(script)
    with open(out, "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main()
