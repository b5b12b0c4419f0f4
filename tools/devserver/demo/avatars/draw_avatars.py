#!/usr/bin/env python3
"""Draws the demo users' and coaches' avatars (USERUID.png beside this file): a round face with a beanie and
goggles on a coloured ground, 160 x 160 pixels, one colour scheme a user. Pure Python (zlib and
struct): python3 draw_avatars.py"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from pngwrite import png_bytes  # noqa: E402

S = 160
USERS = {
    "10000": ((92, 160, 220), (214, 48, 49)),
    "10001": ((160, 199, 40), (41, 128, 185)),
    "10002": ((243, 156, 18), (44, 62, 80)),
    "10003": ((142, 68, 173), (236, 240, 241)),
    "10004": ((26, 188, 156), (230, 126, 34)),
    "10005": ((231, 76, 60), (52, 73, 94)),
}
# The demo's coaches (10100 ... 10121): grounds and hats taken in turn from two palettes.
GROUNDS = [(52, 152, 219), (46, 204, 113), (155, 89, 182), (241, 196, 15), (230, 126, 34), (26, 188, 156), (149, 165, 166)]
HATS = [(192, 57, 43), (44, 62, 80), (236, 240, 241), (211, 84, 0), (39, 174, 96)]
for n in range(22):
    USERS[str(10100 + n)] = (GROUNDS[n % len(GROUNDS)], HATS[(n * 3) % len(HATS)])
# The leaderboard's further skiers (10006 ... 10009).
for n, uid in enumerate(["10006", "10007", "10008", "10009"]):
    USERS[uid] = (GROUNDS[(n * 2 + 1) % len(GROUNDS)], HATS[(n + 2) % len(HATS)])


def draw(ground, hat):
    rows = bytearray()
    for y in range(S):
        rows.append(0)
        for x in range(S):
            r, g, b = ground
            dx, dy = x - 80, y - 92
            if dx * dx + dy * dy < 46 * 46:          # the face
                r, g, b = 250, 222, 196
            if dy < -12 and dx * dx + (dy + 12) * (dy + 12) < 50 * 50 and y > 22:  # the beanie
                r, g, b = hat
            if abs(dy + 2) < 10 and abs(dx) < 40:     # the goggles' band
                r, g, b = 40, 44, 60
                if (dx + 16) ** 2 + (dy + 2) ** 2 < 110 or (dx - 16) ** 2 + (dy + 2) ** 2 < 110:
                    r, g, b = 120, 200, 240
            if (x - 80) ** 2 + (y - 20) ** 2 < 100:   # the pompom
                r, g, b = 255, 255, 255
            if 30 <= abs(dx) and dy > 40:             # shoulders of the jacket
                r, g, b = hat
            rows.extend((r, g, b))
    return rows


def png(rows):
    return png_bytes(S, S, rows)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    for uid, (ground, hat) in USERS.items():
        with open(os.path.join(here, uid + ".png"), "wb") as f:
            f.write(png(draw(ground, hat)))


if __name__ == "__main__":
    main()
