#!/usr/bin/env python3
"""Makes the demo's map description (demo-map.json beside this file), which the demo server's
tile service draws its standard and satellite tiles from and which answers "the resort at a
position" and its routes. For each place the demo uses: its resort (id and name as the demo's
resort list has them), a summit and a base with their heights (the ground's shape), pistes graded
blue, red or black by their steepness, lifts as straight lines with towers, forest and rock areas.
The Livigno pistes follow the recorded day's descent (../gpx/descent.gpx). Points are
[longitude, latitude], as the app's route lists have them. Deterministic: python3 make_map.py"""
import json
import math
import os
import random
import re

HERE = os.path.dirname(os.path.abspath(__file__))
M_PER_DEG = 111320.0


def metres(a, b):
    """Distance in metres between two [lon, lat] points (flat earth, fine within a resort)."""
    dx = (b[0] - a[0]) * M_PER_DEG * math.cos(math.radians((a[1] + b[1]) / 2))
    dy = (b[1] - a[1]) * M_PER_DEG
    return math.hypot(dx, dy)


def offset(p, east, north):
    return [round(p[0] + east / (M_PER_DEG * math.cos(math.radians(p[1]))), 6), round(p[1] + north / M_PER_DEG, 6)]


def grade(drop, length):
    """Blue up to a mean slope of 20 %, red up to 30 %, black beyond."""
    slope = drop / max(length, 1.0)
    return "blue" if slope < 0.20 else "red" if slope < 0.30 else "black"


def path_length(points):
    return sum(metres(points[i], points[i + 1]) for i in range(len(points) - 1))


def height(place, p):
    """The ground's height of a place at a point: the base's height rising to the summit's."""
    s, b = place["summit"], place["base"]
    reach = metres(s, b) * 1.25
    t = max(0.0, 1.0 - metres(s, p) / reach)
    return b[2] * 0.9 + (s[2] - b[2] * 0.9) * t ** 1.3


def blob(rng, centre, radius, corners=9):
    """A rough round area."""
    out = []
    for i in range(corners):
        a = 2 * math.pi * i / corners
        r = radius * rng.uniform(0.7, 1.15)
        out.append(offset(centre, r * math.cos(a), r * math.sin(a)))
    return out


def winding(rng, start, end, bends, sway):
    """A piste from start to end that swings sideways `bends` times by up to `sway` metres."""
    n = 24
    length = metres(start, end)
    ux, uy = (end[0] - start[0]), (end[1] - start[1])
    points = []
    phase = rng.uniform(0, math.pi)
    for i in range(n + 1):
        t = i / n
        p = [start[0] + ux * t, start[1] + uy * t]
        side = math.sin(t * math.pi * bends + phase) * sway * math.sin(t * math.pi)
        # sideways: perpendicular to the line, in metres
        east = -(uy * M_PER_DEG) / max(length, 1) * side
        north = (ux * M_PER_DEG * math.cos(math.radians(p[1]))) / max(length, 1) * side
        points.append(offset(p, east, north))
    return points


def lift(name, bottom, top):
    return {"name": name, "points": [bottom, top]}


def synthetic(rng, resort_id, name, summit, base, runs):
    """A resort on one mountain: `runs` pistes from around the summit down to around the base."""
    place = {"id": resort_id, "name": name, "summit": summit, "base": base}
    s, b = summit[:2], base[:2]
    span = metres(s, b)
    place["radius"] = round(span * 1.6)
    pistes, lifts, forest, rock = [], [], [], []
    for k in range(runs):
        spread = (k - (runs - 1) / 2) / max(1, runs - 1)
        start = offset(s, spread * span * 0.35 + rng.uniform(-60, 60), rng.uniform(-60, 60))
        end = offset(b, spread * span * 0.45 + rng.uniform(-80, 80), rng.uniform(-80, 80))
        bends = rng.choice([1, 2, 3, 4])
        sway = rng.uniform(40, 260) * (1 if k % 3 else 0.2)
        points = winding(rng, start, end, bends, sway)
        drop = height(place, points[0]) - height(place, points[-1])
        pistes.append({"name": "%s %d" % (name[:2], k + 1), "grade": grade(drop, path_length(points)), "points": points})
    for k in range(max(1, runs // 2)):
        spread = (k - (runs // 2 - 1) / 2) / max(1, runs // 2)
        lifts.append(lift("%s缆车%d" % (name[:2], k + 1), offset(b, spread * span * 0.4 + 40, -30), offset(s, spread * span * 0.3 + 30, 20)))
    for k in range(6):
        t = rng.uniform(0.45, 0.95)
        centre = [s[0] + (b[0] - s[0]) * t, s[1] + (b[1] - s[1]) * t]
        forest.append(blob(rng, offset(centre, rng.choice([-1, 1]) * span * rng.uniform(0.4, 0.8), rng.uniform(-200, 200)), span * rng.uniform(0.12, 0.2)))
    for k in range(3):
        rock.append(blob(rng, offset(s, rng.uniform(-1, 1) * span * 0.4, rng.uniform(100, 300)), span * rng.uniform(0.05, 0.09), 7))
    place.update(pistes=pistes, lifts=lifts, forest=forest, rock=rock)
    return place


def livigno():
    """The Livigno slope of the recorded day: the descent cut where its steepness changes."""
    text = open(os.path.join(HERE, "..", "gpx", "descent.gpx"), encoding="utf-8").read()
    track = [(float(lon), float(lat), float(ele)) for lat, lon, ele in
             re.findall(r'<trkpt lat="([-\d.]+)" lon="([-\d.]+)">\s*<ele>([-\d.]+)</ele>', text)]
    top, bottom = track[0], track[-1]
    place = {"id": "41", "name": "阿尔卑斯雪乐园",
             "summit": [round(top[0] + 0.004, 6), round(top[1] - 0.004, 6), 2600.0],
             "base": [round(bottom[0], 6), round(bottom[1], 6), bottom[2]]}
    place["radius"] = round(metres(place["summit"], place["base"]) * 1.5)
    pistes = []
    step = 50
    for k, i in enumerate(range(0, len(track) - 1, step)):
        part = track[i:min(len(track), i + step + 1)]
        points = [[p[0], p[1]] for p in part[::2]] + ([[part[-1][0], part[-1][1]]] if (len(part) - 1) % 2 else [])
        pistes.append({"name": "Carosello %d" % (k + 1), "grade": grade(part[0][2] - part[-1][2], path_length(points)),
                       "points": points, "recorded": True})
    rng = random.Random(41)
    # Two more pistes beside the recorded one, down the same slope.
    s, b = place["summit"][:2], place["base"][:2]
    for k, side in enumerate((-450, 520)):
        points = winding(rng, offset(s, side * 0.6, 150), offset(b, side, -120), 3, 120)
        drop = height(place, points[0]) - height(place, points[-1])
        pistes.append({"name": "Blesaccia %d" % (k + 1), "grade": grade(drop, path_length(points)), "points": points})
    span = metres(s, b)
    place["lifts"] = [lift("Carosello 3000", offset(b, 60, 20), offset([top[0], top[1]], 80, 40)),
                      lift("Sitas", offset(b, -300, 250), offset(s, -250, 100))]
    place["forest"] = [blob(rng, offset(b, e, n), span * 0.12) for e, n in ((-500, -300), (450, -250), (-300, 500), (600, 700), (-700, 1100))]
    place["rock"] = [blob(rng, offset(s, e, n), span * 0.06, 7) for e, n in ((-300, -200), (300, -350), (0, -500))]
    place["pistes"] = pistes
    return place


def main():
    rng = random.Random(2026)
    places = [
        livigno(),
        # [longitude, latitude, height in metres]
        synthetic(rng, "1", "北大湖滑雪场", [126.6050, 43.4200, 1404.0], [126.6300, 43.4380, 520.0], 7),
        synthetic(rng, "2", "万达长白山滑雪场", [127.4750, 42.0560, 1210.0], [127.4950, 42.0720, 790.0], 6),
        synthetic(rng, "3", "万龙滑雪场", [115.3870, 40.9520, 2110.0], [115.4050, 40.9660, 1520.0], 6),
        synthetic(rng, "4", "云顶滑雪公园", [115.4640, 40.9430, 2100.0], [115.4800, 40.9550, 1600.0], 5),
        synthetic(rng, "5", "太舞滑雪小镇", [115.4620, 40.9010, 2160.0], [115.4800, 40.9110, 1630.0], 5),
        synthetic(rng, "6", "富龙滑雪场", [115.2680, 40.9680, 2050.0], [115.2820, 40.9790, 1500.0], 4),
        synthetic(rng, "8", "松花湖滑雪场", [126.6980, 43.6600, 935.0], [126.7150, 43.6740, 310.0], 5),
    ]
    addresses = {"41": "意大利 伦巴第 利维尼奥", "1": "吉林省吉林市永吉县北大湖镇", "2": "吉林省白山市抚松县松江河镇",
                 "3": "河北省张家口市崇礼区红花梁", "4": "河北省张家口市崇礼区四台嘴乡", "5": "河北省张家口市崇礼区四台嘴乡",
                 "6": "河北省张家口市崇礼区西湾子镇", "8": "吉林省吉林市丰满区松花湖"}
    # The name is written a little above the base, where the runs meet.
    for place in places:
        place["address"] = addresses[place["id"]]
        place["label"] = offset(place["base"][:2], 0, 120)
    document = {"about": "The demo's map: made by make_map.py; points are [longitude, latitude].", "places": places}
    with open(os.path.join(HERE, "demo-map.json"), "w", encoding="utf-8") as out:
        json.dump(document, out, ensure_ascii=False, separators=(",", ":"))
        out.write("\n")


if __name__ == "__main__":
    main()
