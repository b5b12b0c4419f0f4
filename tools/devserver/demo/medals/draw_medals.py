#!/usr/bin/env python3
"""Draws the demo's medals (ID.png beside this file, and ID-grey.png for one not yet earned): a
round badge on a ribbon with a star and a ring, 120 x 120 pixels, one colour a medal; the grey one
is the same badge in greys. Pure Python (zlib and struct): python3 draw_medals.py"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from pngwrite import png_bytes  # noqa: E402

S = 120
# id: (badge, ribbon)
MEDALS = {
    "1": ((80, 170, 230), (214, 48, 49)),
    "2": ((46, 204, 113), (41, 128, 185)),
    "3": ((241, 196, 15), (142, 68, 173)),
    "4": ((230, 126, 34), (39, 174, 96)),
    "5": ((231, 76, 60), (243, 156, 18)),
}


def inside_star(x, y, cx, cy, outer, inner):
    angle = math.atan2(y - cy, x - cx)
    distance = math.hypot(x - cx, y - cy)
    # The star's edge at this angle: between the outer and the inner radius, five points.
    a = (angle + math.pi / 2) % (2 * math.pi / 5) - math.pi / 5
    edge = inner + (outer - inner) * (1 - abs(a) / (math.pi / 5))
    return distance < edge


def draw(badge, ribbon, grey):
    def tone(c):
        if not grey:
            return c
        v = int(0.3 * c[0] + 0.59 * c[1] + 0.11 * c[2])
        v = 150 + (v - 128) // 3
        return (v, v, v)

    white = (255, 255, 255)
    rows = bytearray()
    for y in range(S):
        rows.append(0)
        for x in range(S):
            c = white
            # The ribbon's two tails under the badge.
            if y > 70 and (abs(x - 44 - (y - 70) * 0.3) < 9 or abs(x - 76 + (y - 70) * 0.3) < 9) and y < 114:
                c = tone(ribbon)
            d = math.hypot(x - 60, y - 54)
            if d < 42:
                c = tone(tuple(max(0, v - 40) for v in badge))  # the ring
            if d < 36:
                shade = 1.0 - (y - 18) / 140
                c = tone(tuple(min(255, int(v * (0.85 + 0.3 * shade))) for v in badge))
            if inside_star(x, y, 60, 56, 26, 11):
                c = tone((255, 250, 225))
            rows.extend(c)
    return rows


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    for medal, (badge, ribbon) in MEDALS.items():
        for grey, suffix in ((False, ""), (True, "-grey")):
            with open(os.path.join(here, medal + suffix + ".png"), "wb") as f:
                f.write(png_bytes(S, S, draw(badge, ribbon, grey)))


if __name__ == "__main__":
    main()
