#!/usr/bin/env python3
"""Cuts a font down to the characters the game can show, for the browser download.

    font-subset.py SOURCE.ttf OUT.ttf DIR...

Keeps every character found in the given folders' texts (content, catalogs, the code's own
strings) and the letters of the languages the game speaks, so a translation or a new label
never meets a missing glyph; drops the hinting, which stb_truetype does not read.
"""
import os
import subprocess
import sys
import tempfile

# Latin with its Western and Central European letters, Cyrillic, punctuation, currency signs.
RANGES = [(0x20, 0x7E), (0xA0, 0x17F), (0x400, 0x45F), (0x2010, 0x2027), (0x2030, 0x203A), (0x20A0, 0x20BF)]
TEXT = ('.json', '.po', '.pot', '.cpp', '.h')


def characters(dirs):
    found = set()
    for top in dirs:
        for folder, _, files in os.walk(top):
            for name in files:
                if name.endswith(TEXT):
                    with open(os.path.join(folder, name), encoding='utf-8', errors='ignore') as f:
                        found.update(c for c in f.read() if ord(c) > 0x7E)
    for lo, hi in RANGES:
        found.update(chr(c) for c in range(lo, hi + 1))
    return found


def main():
    source, out, dirs = sys.argv[1], sys.argv[2], sys.argv[3:]
    chars = characters(dirs)
    with tempfile.NamedTemporaryFile('w', encoding='utf-8', suffix='.txt', delete=False) as f:
        f.write(''.join(sorted(chars)))
        text = f.name
    try:
        subprocess.run(['pyftsubset', source, f'--text-file={text}', f'--output-file={out}', '--no-hinting',
                        '--legacy-kern', '--layout-features=kern', '--name-IDs=*', '--notdef-outline'], check=True)
    finally:
        os.unlink(text)


if __name__ == '__main__':
    main()
