#!/usr/bin/env python3
"""Draws the demo's helmet photos for the maintenance records (helmet1.png ... helmet5.png beside
this file): a ski helmet with its goggles on a workbench, seen from the side or the front, 240 x
240 pixels, one shell colour a photo. Pure Python (zlib and struct): python3 draw_helmets.py"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from pngwrite import png_bytes  # noqa: E402

S = 240
SHELLS = [(214, 48, 49), (41, 128, 185), (44, 62, 80), (236, 240, 241), (39, 174, 96)]


def draw(n):
    shell = SHELLS[n % len(SHELLS)]
    front = n % 2 == 1
    rows = bytearray()
    for y in range(S):
        rows.append(0)
        for x in range(S):
            # The wall behind, then the bench under the helmet.
            c = (226 - y // 8, 228 - y // 10, 232 - y // 12)
            if y > 170:
                c = (168 - (y - 170) // 3, 130 - (y - 170) // 4, 92 - (y - 170) // 5)
            dx, dy = (x - 120) / 88.0, (y - 150) / 92.0
            if dx * dx + dy * dy < 1 and y < 162:  # the shell, a dome
                light = 1.15 - 0.5 * ((x - 90) ** 2 + (y - 90) ** 2) / 9000.0
                c = tuple(max(0, min(255, int(v * light))) for v in shell)
                if abs(y - 110) < 3 and not front:  # a vent line along the side
                    c = tuple(max(0, v - 50) for v in shell)
            if 118 < y < 160 and (abs(x - 120) < 70 if front else 40 < x < 150):  # the goggles
                c = (40, 44, 60)
                if 124 < y < 154 and (abs(x - 120) < 62 if front else 48 < x < 142):
                    c = (240 - (y - 124) * 3, 170 - (y - 124) * 2, 60 + (x % 40))  # the mirrored lens
            if 160 <= y < 172 and abs(x - 120) < 84:  # the rim
                c = (30, 30, 36)
            rows.extend(c)
    return rows


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    for n in range(1, 6):
        with open(os.path.join(here, "helmet%d.png" % n), "wb") as f:
            f.write(png_bytes(S, S, draw(n)))


if __name__ == "__main__":
    main()
