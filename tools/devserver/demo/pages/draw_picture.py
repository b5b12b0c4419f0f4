#!/usr/bin/env python3
"""Draws the demo web pages' picture (slope.png beside this file): a snowy slope under a blue
sky with a far ridge and a skier, 600 x 300 pixels. Pure Python (zlib and struct), so the picture
is made again the same way on any machine: python3 draw_picture.py"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from pngwrite import png_bytes  # noqa: E402

W, H = 600, 300


def pixel(x, y):
    # Sky: a gradient from deep to pale blue.
    t = y / H
    r, g, b = int(70 + 120 * t), int(140 + 90 * t), int(220 + 30 * t)
    # A far ridge.
    ridge = 150 + 35 * math.sin(x / 70.0) + 18 * math.sin(x / 23.0)
    if y > ridge:
        r, g, b = 120, 140, 170
        if y < ridge + 14:  # snow on its crest
            r, g, b = 235, 240, 248
    # The slope in front, falling to the right.
    slope = 170 + x * 0.18
    if y > slope:
        shade = min(1.0, (y - slope) / 120.0)
        r, g, b = int(250 - 25 * shade), int(252 - 20 * shade), 255
    # A skier: a red body and a dark head on the slope.
    sx, sy = 380, 170 + 380 * 0.18 - 18
    if (x - sx) ** 2 / 36 + (y - sy) ** 2 / 196 <= 1:
        r, g, b = 214, 48, 49
    if (x - sx - 2) ** 2 + (y - sy + 18) ** 2 <= 25:
        r, g, b = 40, 44, 60
    return r, g, b


def main():
    rows = bytearray()
    for y in range(H):
        rows.append(0)
        for x in range(W):
            rows.extend(pixel(x, y))

    png = png_bytes(W, H, rows)
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "slope.png")
    with open(out, "wb") as f:
        f.write(png)


if __name__ == "__main__":
    main()
