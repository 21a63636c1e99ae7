#!/usr/bin/env python3
"""Draws the lamp pictures the panels load from the program folder: on2.ico (a lit green lamp)
and off2.ico (a dark lamp), 32 x 32 pixels, 32-bit with alpha. Writes them into resources/
(or the folder given as the first argument)."""
import math
import os
import struct
import sys

SIZE = 32


def lamp(lit):
    """Rows of (b, g, r, a) pixels, top row first."""
    centre = (SIZE - 1) / 2.0
    radius = 13.0
    rows = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            d = math.hypot(x - centre, y - centre)
            if d > radius + 1.0:
                row.append((0, 0, 0, 0))
                continue
            # Edge: a dark rim, softened over one pixel.
            edge = max(0.0, min(1.0, radius + 1.0 - d))
            if d > radius - 1.5:
                colour = (20, 20, 20)
            else:
                # Light from the upper left.
                h = math.hypot(x - (centre - 4), y - (centre - 4)) / (radius * 1.4)
                h = max(0.0, min(1.0, h))
                if lit:
                    top, bottom = (200, 255, 200), (0, 150, 0)
                else:
                    top, bottom = (150, 150, 150), (50, 50, 50)
                colour = tuple(int(top[i] + (bottom[i] - top[i]) * h) for i in range(3))
            r, g, b = colour
            row.append((b, g, r, int(255 * edge)))
        rows.append(row)
    return rows


def ico(rows):
    pixels = b"".join(bytes(p) for row in reversed(rows) for p in row)   # bottom-up
    mask_row = ((SIZE + 31) // 32) * 4
    mask = bytes(mask_row * SIZE)   # alpha decides; the AND mask stays clear
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 32, 0, len(pixels) + len(mask), 0, 0, 0, 0)
    image = header + pixels + mask
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, 1, 32, len(image), 6 + 16)
    return directory + entry + image


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "resources")
    for name, lit in (("on2.ico", True), ("off2.ico", False)):
        with open(os.path.join(folder, name), "wb") as f:
            f.write(ico(lamp(lit)))


if __name__ == "__main__":
    main()
