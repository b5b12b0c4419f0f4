#!/usr/bin/env python3
"""Draws the demo's post pictures (scene01.png ... scene12.png beside this file): slopes, ridges,
lifts, a snow park and skiers under skies of different hours, 360 x 470 pixels each; and the
album's course photo (course01.png, 690 x 440: the course banner's 345 : 220), the same kind of
scene laid out wide, its sun and skier in their own proportions. Pure Python (zlib and struct), so
the pictures come out the same on any machine: python3 draw_scenes.py"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from pngwrite import png_bytes  # noqa: E402

W, H = 360, 470
SKIES = [((70, 140, 220), (190, 225, 250)), ((250, 150, 90), (255, 220, 170)), ((40, 60, 120), (120, 150, 200)),
         ((90, 170, 230), (220, 240, 252)), ((130, 110, 190), (240, 190, 200)), ((60, 120, 200), (170, 210, 245))]
COATS = [(214, 48, 49), (41, 128, 185), (243, 156, 18), (142, 68, 173), (39, 174, 96), (230, 126, 34)]


def scene(n, width=W, height=H):
    # The terrain is laid out on the 360 x 470 plan and stretched to the picture; round things
    # (the sun, the skier) keep their shape at the picture's own scale.
    fx, fy = W / width, H / height
    k = 1 / fx
    top, bottom = SKIES[n % len(SKIES)]
    coat = COATS[(n * 5) % len(COATS)]
    phase = n * 1.3
    slope_left = 300 + (n % 4) * 25
    slope_right = 380 - (n % 3) * 40
    lift = n % 3 == 0
    park = n % 4 == 1
    sun = (60 + (n * 47) % 240, 70 + (n * 31) % 60)

    def pixel(px, py):
        x, y = px * fx, py * fy
        t = y / H
        r = int(top[0] + (bottom[0] - top[0]) * t)
        g = int(top[1] + (bottom[1] - top[1]) * t)
        b = int(top[2] + (bottom[2] - top[2]) * t)
        if (px - sun[0] * k) ** 2 + (py - sun[1] / fy) ** 2 < 400 * k * k:
            r, g, b = 255, 244, 200
        ridge = 230 + 40 * math.sin(x / 45.0 + phase) + 15 * math.sin(x / 17.0 + phase * 2)
        if y > ridge:
            r, g, b = 110, 125, 155
            if y < ridge + 10:
                r, g, b = 236, 241, 248
        slope = slope_left + (slope_right - slope_left) * x / W
        if y > slope:
            shade = min(1.0, (y - slope) / 160.0)
            r, g, b = int(250 - 30 * shade), int(252 - 25 * shade), 255
            if park and abs(x - 180) < 40 and slope + 40 < y < slope + 52:
                r, g, b = 90, 90, 100
        if lift:
            cable = 120 + x * 0.35
            if abs(y - cable) < 1.2:
                r, g, b = 40, 40, 50
            for cx in (90, 210, 330):
                cy = 120 + cx * 0.35
                if cx - 8 < x < cx + 8 and cy + 2 < y < cy + 20:
                    r, g, b = 200, 40, 40
        sx = 120 + (n * 53) % 150
        # The skier stands on the slope where it meets the picture's stretch, sized by the width.
        foot = (slope_left + (slope_right - slope_left) * sx / W) / fy
        cx, cy = sx * k, foot - 26 * k
        dx, dy = (px - cx) / k, (py - cy) / k
        if dx ** 2 / 64 + dy ** 2 / 324 <= 1:
            r, g, b = coat
        if (dx - 2) ** 2 + (dy + 24) ** 2 <= 36:
            r, g, b = 40, 44, 60
        if abs((dy - 22) - dx * 0.3) < 2 and abs(dx) < 24:
            r, g, b = 30, 30, 40
        return r, g, b

    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(pixel(x, y))
    return rows


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    for n in range(12):
        with open(os.path.join(here, "scene%02d.png" % (n + 1)), "wb") as f:
            f.write(png_bytes(W, H, scene(n)))
    with open(os.path.join(here, "course01.png"), "wb") as f:
        f.write(png_bytes(690, 440, scene(3, 690, 440)))


if __name__ == "__main__":
    main()
