#!/usr/bin/env python3
"""Draws the home-screen icon (a flower in a pot's colours) as a PNG: make-icon.py SIZE OUT."""
import math
import struct
import sys
import zlib


def blend(a, b, t):
    return tuple(int(round(x + (y - x) * t)) for x, y in zip(a, b))


def pixel(u, v):
    """Colour at (u, v) in -1..1, with 2x2 supersampling done by the caller."""
    sky_top, sky_bottom = (74, 126, 176), (43, 74, 107)
    colour = blend(sky_top, sky_bottom, (v + 1) / 2)
    r = math.hypot(u, v + 0.05)
    angle = math.atan2(v + 0.05, u)
    petal = 0.42 + 0.2 * math.cos(5 * angle)
    if r < petal:
        colour = blend((255, 214, 228), (242, 120, 160), r / petal)
    if r < 0.2:
        colour = blend((255, 214, 90), (242, 158, 31), r / 0.2)
    return colour


def draw(size):
    rows = []
    for y in range(size):
        row = bytearray([0])
        for x in range(size):
            acc = [0, 0, 0]
            for sy in (0.25, 0.75):
                for sx in (0.25, 0.75):
                    c = pixel((x + sx) / size * 2 - 1, (y + sy) / size * 2 - 1)
                    acc = [a + b for a, b in zip(acc, c)]
            row += bytes(int(a / 4) for a in acc)
        rows.append(bytes(row))
    return b"".join(rows)


def png(size, data):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(data, 9)) + chunk(b"IEND", b"")


if __name__ == "__main__":
    size = int(sys.argv[1])
    with open(sys.argv[2], "wb") as out:
        out.write(png(size, draw(size)))
