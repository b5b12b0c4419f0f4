#!/usr/bin/env python3
"""Draws the demo coaches' certificate pictures (cert1.png ... cert4.png beside this file): a
framed certificate on cream paper with a title bar, lines of text, a photo box and a red seal,
320 x 226 pixels, one frame colour a picture. Pure Python (zlib and struct):
python3 draw_certificates.py"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from pngwrite import png_bytes  # noqa: E402

W, H = 320, 226
FRAMES = [(178, 34, 34), (30, 90, 160), (30, 120, 80), (150, 110, 30)]


def draw(n):
    frame = FRAMES[n % len(FRAMES)]
    rows = bytearray()
    for y in range(H):
        rows.append(0)
        for x in range(W):
            c = (250 - y // 30, 244 - y // 30, 226 - y // 30)  # the paper
            edge = min(x, y, W - 1 - x, H - 1 - y)
            if edge < 10:
                c = frame
            elif 14 <= edge < 17:
                c = tuple(min(255, v + 60) for v in frame)
            if 40 <= y < 56 and abs(x - 160) < 70:  # the title
                c = frame if (x // 6 + y // 8) % 3 else tuple(min(255, v + 40) for v in frame)
            for line in range(4):  # the lines of text
                top = 78 + line * 22
                if top <= y < top + 6 and 40 <= x < (220 if line < 3 else 170) and x % 14 < 11:
                    c = (90, 88, 84)
            if 74 <= y < 154 and 238 <= x < 290:  # the photo box
                c = (206, 214, 224) if 76 <= y < 152 and 240 <= x < 288 else (120, 120, 120)
                if (x - 264) ** 2 + (y - 100) ** 2 < 150 or (y > 124 and (x - 264) ** 2 / 2.2 + (y - 152) ** 2 < 500):
                    c = (120, 134, 150)
            dx, dy = x - 236, y - 182
            r2 = dx * dx + dy * dy
            if 400 < r2 < 676 or (r2 < 260 and abs(dx) + abs(dy) < 14 - n % 3):  # the seal
                c = (206, 40, 40)
            if 174 <= y < 180 and 40 <= x < 140:  # the signature line
                c = (90, 88, 84)
            rows.extend(c)
    return rows


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    for n in range(4):
        with open(os.path.join(here, "cert%d.png" % (n + 1)), "wb") as out:
            out.write(png_bytes(W, H, draw(n)))
