#!/usr/bin/env python3
"""Writes a spectrum gradient: a 24-bit BMP of one row, one column per level,
interpolated linearly between the colour stops of a ramp file."""
import os
import struct
import sys

WIDTH = 256


def read_stops(path):
    stops = []
    with open(path, encoding="utf-8") as f:
        for n, line in enumerate(f, 1):
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            parts = line.split()
            if len(parts) != 4:
                sys.exit(f"{path}:{n}: expected position r g b")
            pos = float(parts[0])
            rgb = [int(v) for v in parts[1:]]
            if not 0.0 <= pos <= 1.0 or any(not 0 <= v <= 255 for v in rgb):
                sys.exit(f"{path}:{n}: value out of range")
            stops.append((pos, rgb))
    stops.sort(key=lambda s: s[0])
    if len(stops) < 2 or stops[0][0] != 0.0 or stops[-1][0] != 1.0:
        sys.exit(f"{path}: needs stops at 0 and 1")
    return stops


def colour_at(stops, t):
    for (p0, c0), (p1, c1) in zip(stops, stops[1:]):
        if t <= p1:
            u = 0.0 if p1 == p0 else (t - p0) / (p1 - p0)
            return [round(a + (b - a) * u) for a, b in zip(c0, c1)]
    return stops[-1][1]


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: make_gradient.py RAMP BMP")
    stops = read_stops(sys.argv[1])
    row = bytearray()
    for x in range(WIDTH):
        r, g, b = colour_at(stops, x / (WIDTH - 1))
        row += bytes((b, g, r))
    row += b"\0" * (-len(row) % 4)
    info = struct.pack("<IiiHHIIiiII", 40, WIDTH, 1, 1, 24, 0, len(row), 2835, 2835, 0, 0)
    head = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(row), 0, 0, 14 + len(info))
    tmp = sys.argv[2] + ".new"
    with open(tmp, "wb") as f:
        f.write(head + info + row)
        f.flush()
    os.replace(tmp, sys.argv[2])


if __name__ == "__main__":
    main()
