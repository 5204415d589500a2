#!/usr/bin/env python3
"""Writes map 2001 (maps/map_2001.json) and the pictures of the game scene and the map under resources/.

Map 2001 is 60 x 60 cells of 60 px on the tile sheet of map 1001: a wall round the edge, a wall across
the north with a way round it at both ends, a river across the south with two bridges, dirt paths and
sorted trees whose foot cells are blocked. The pictures: the main interface buttons (mainInterface/), the
find-road panel and marker, the copy-map buttons, the NPC talk bubble and guide mark, the portal (7490),
the tap marker (7520) and the NPC looks 7902-7904. Standard library only.
Run: tools/rescompile/make_map_images.py [resources-dir]
"""
import json
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_sample_images import Canvas, figure_sheet, panel  # noqa: E402

# Tiles of img/map/tiles_1001.png.
GRASS, DIRT, STONE, WATER, FLOWERS, PATH, WALL, SAND = range(8)
SIDE = 60
RIVER_ROWS = (38, 39, 40)
BRIDGE_COLS = (12, 13, 46, 47)
NORTH_WALL_COL = 24  # rows 4-30: walked round at row 3 or row 31


def map_2001():
    tiles = [[GRASS] * SIDE for _ in range(SIDE)]
    blocked = [[False] * SIDE for _ in range(SIDE)]

    def put(x, y, tile, block):
        tiles[y][x] = tile
        blocked[y][x] = block

    for y in range(SIDE):
        for x in range(SIDE):
            if x in (0, SIDE - 1) or y in (0, SIDE - 1):
                put(x, y, WALL, True)
    for x in range(2, SIDE - 2):  # the east-west path
        put(x, 12, PATH, False)
    for y in range(12, RIVER_ROWS[0]):  # paths down to the bridges
        put(12, y, PATH, False)
        put(46, y, PATH, False)
    for y in range(4, 31):
        put(NORTH_WALL_COL, y, WALL, True)
    for x in range(30, 51):  # a wall with a gate at x 40
        if x != 40:
            put(x, 22, WALL, True)
    for x in range(1, SIDE - 1):
        put(x, RIVER_ROWS[0] - 1, SAND, False)
        put(x, RIVER_ROWS[-1] + 1, SAND, False)
        for y in RIVER_ROWS:
            if x in BRIDGE_COLS:
                put(x, y, STONE, False)
            else:
                put(x, y, WATER, True)
    rng = random.Random(2001)
    for _ in range(90):
        x, y = rng.randrange(1, SIDE - 1), rng.randrange(1, SIDE - 1)
        if tiles[y][x] == GRASS:
            put(x, y, FLOWERS, False)
    statics = []
    trees = 0
    while trees < 40:
        x, y = rng.randrange(2, SIDE - 2), rng.randrange(2, SIDE - 2)
        # Trees stand on plain grass away from the path, the river banks and the hero's first cells.
        if tiles[y][x] not in (GRASS, FLOWERS) or blocked[y][x] or abs(y - 12) < 2 or 8 <= x <= 30 and 8 <= y <= 16:
            continue
        if any(blocked[y + dy][x + dx] for dy in (-1, 0, 1) for dx in (-1, 0, 1)):
            continue
        blocked[y][x] = True
        statics.append({"image": "img/map/tree.png", "rect": [0, 0, 60, 90], "foot": [x * 60 + 30, y * 60 + 50],
                        "offset": [-30, -86], "sorted": True})
        trees += 1
    mask = ["".join("#" if b else "." for b in row) for row in blocked]
    return {"cols": SIDE, "rows": SIDE, "cellPx": 60,
            "layers": [{"image": "img/map/tiles_1001.png", "tileW": 60, "tileH": 60, "tiles": tiles}],
            "mask": mask, "statics": statics}


def write_map(path, data):
    # One tile row and one mask row a line, so the file reads as the map.
    rows = ",\n".join("    " + json.dumps(r, separators=(",", ":")) for r in data["layers"][0]["tiles"])
    mask = ",\n".join("  " + json.dumps(r) for r in data["mask"])
    statics = ",\n".join("  " + json.dumps(s) for s in data["statics"])
    layer = data["layers"][0]
    text = ('{\n "cols": %d,\n "rows": %d,\n "cellPx": %d,\n "layers": [\n  {"image": %s, "tileW": %d, "tileH": %d,'
            ' "tiles": [\n%s\n  ]}\n ],\n "mask": [\n%s\n ],\n "statics": [\n%s\n ]\n}\n' %
            (data["cols"], data["rows"], data["cellPx"], json.dumps(layer["image"]), layer["tileW"],
             layer["tileH"], rows, mask, statics))
    with open(path, "w") as f:
        f.write(text)


def round_button(fill, mark):
    # A 48 x 48 round button with a light rim and a symbol drawn by mark(canvas).
    c = Canvas(48, 48)
    c.disc(23.5, 23.5, 23, (230, 210, 150, 255))
    c.disc(23.5, 23.5, 20, fill + (255,))
    mark(c)
    return c


WHITE = (255, 255, 255, 255)


def bag(c):
    c.rect(14, 18, 20, 16, WHITE)
    c.frame(18, 12, 12, 8, 2, WHITE)


def task(c):
    c.rect(15, 11, 18, 26, WHITE)
    for y in (16, 22, 28):
        c.rect(18, y, 12, 2, (90, 70, 40, 255))


def team(c):
    c.disc(18, 18, 5, WHITE)
    c.disc(30, 18, 5, WHITE)
    c.rect(12, 25, 12, 10, WHITE)
    c.rect(24, 25, 12, 10, WHITE)


def society(c):
    c.rect(12, 16, 24, 16, WHITE)
    c.line(12, 16, 24, 26, 2, (90, 70, 40, 255))
    c.line(36, 16, 24, 26, 2, (90, 70, 40, 255))


def system(c):
    c.disc(24, 24, 10, WHITE)
    c.disc(24, 24, 4, (90, 90, 90, 255))
    for dx, dy in ((0, -12), (0, 12), (-12, 0), (12, 0)):
        c.disc(24 + dx, 24 + dy, 3, WHITE)


def chat(c):
    c.rect(12, 14, 24, 16, WHITE)
    c.line(18, 30, 14, 36, 3, WHITE)


def vip(c):
    c.line(15, 14, 24, 34, 4, (250, 220, 60, 255))
    c.line(33, 14, 24, 34, 4, (250, 220, 60, 255))


def assistant(c):
    c.disc(24, 20, 8, WHITE)
    c.rect(22, 30, 4, 6, WHITE)


def hang_up(c):
    c.line(14, 34, 34, 14, 4, WHITE)
    c.line(14, 14, 34, 34, 4, WHITE)


def find_road_marker():
    # A footprint trail in a ring: shown while a route is followed.
    c = Canvas(64, 64)
    c.disc(31.5, 31.5, 31, (40, 40, 40, 150))
    c.disc(31.5, 31.5, 27, (0, 0, 0, 0))
    for i, (x, y) in enumerate(((20, 44), (28, 36), (36, 28), (44, 20))):
        c.disc(x, y, 4 if i % 2 else 3, (250, 220, 60, 255))
    return c


def talk_bubble():
    c = Canvas(120, 56)
    c.rect(2, 2, 116, 42, (250, 245, 220, 240))
    c.frame(2, 2, 116, 42, 2, (120, 90, 40, 255))
    for i in range(10):
        c.rect(14 + i // 2, 44 + i, 10 - i, 1, (250, 245, 220, 240))
    return c


def guide_mark():
    # A gold down arrow.
    c = Canvas(24, 28)
    gold = (250, 210, 40, 255)
    c.rect(8, 0, 8, 14, gold)
    for i in range(12):
        c.rect(i, 14 + i, 24 - 2 * i, 1, gold)
    return c


def portal_sheet():
    # Four frames of 64 x 64: a turning blue ring.
    c = Canvas(256, 64)
    for frame in range(4):
        ox = frame * 64
        c.disc(ox + 31.5, 40, 22, (60, 120, 240, 160))
        c.disc(ox + 31.5, 40, 15, (150, 200, 255, 200))
        for k in range(4):
            dx = (-14, 0, 14, 0)[(k + frame) % 4]
            dy = (0, -8, 0, 8)[(k + frame) % 4]
            c.disc(ox + 31.5 + dx, 40 + dy, 3, WHITE)
    return c


def tap_marker_sheet():
    # Four frames of 32 x 32: a ring that shrinks onto the tapped point.
    c = Canvas(128, 32)
    for frame in range(4):
        r = 14 - frame * 3
        c.disc(frame * 32 + 15.5, 15.5, r, (80, 240, 120, 220))
        c.disc(frame * 32 + 15.5, 15.5, max(r - 3, 0), (0, 0, 0, 0))
    return c


def monster_sheet():
    # 4 x 2 cells of 48 x 64 like the figures: a green slime that squashes while it walks.
    c = Canvas(192, 128)
    for cell in range(8):
        x, y = (cell % 4) * 48, (cell // 4) * 64
        squash = [0, 2, 4, 0, 4, 0, 0, 0][cell]
        c.disc(x + 24, y + 48 + squash // 2, 16 - squash // 2, (70, 180, 70, 255))
        c.rect(x + 10, y + 48, 28, 14, (70, 180, 70, 255))
        c.disc(x + 18, y + 44, 3, WHITE)
        c.disc(x + 30, y + 44, 3, WHITE)
    return c


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "resources")
    brown = (150, 100, 50)
    pngs = {
        "mainInterface/bag.png": round_button(brown, bag),
        "mainInterface/task.png": round_button(brown, task),
        "mainInterface/InviteTeam.png": round_button(brown, team),
        "mainInterface/societyContact.png": round_button(brown, society),
        "mainInterface/system.png": round_button(brown, system),
        "mainInterface/chat.png": round_button((60, 110, 170), chat),
        "mainInterface/vip.png": round_button((170, 60, 60), vip),
        "mainInterface/assistant.png": round_button((60, 140, 90), assistant),
        "mainInterface/hangUp.png": round_button((110, 80, 150), hang_up),
        "mainInterface/team.png": round_button((60, 140, 150), team),
        "img/BtnNormalFor4.png": panel(80, 30, 3, (70, 110, 170, 255), (30, 50, 90, 255)),
        "img/BtnClickFor4.png": panel(80, 30, 3, (40, 80, 130, 255), (20, 30, 60, 255)),
        "img/MainFindRoad.png": panel(88, 28, 2, (30, 30, 40, 180), (120, 100, 60, 255)),
        "img/MainFindRoadSelect.png": panel(88, 28, 2, (90, 70, 30, 200), (250, 220, 60, 255)),
        "img/findRoad.png": find_road_marker(),
        "img/npcTalk.png": talk_bubble(),
        "img/guide2.png": guide_mark(),
        "img/ani/7490.png": portal_sheet(),
        "img/ani/7520.png": tap_marker_sheet(),
        "img/ani/7902.png": figure_sheet((150, 60, 40, 255), (240, 200, 170, 255)),
        "img/ani/7903.png": figure_sheet((90, 90, 100, 255), (230, 190, 160, 255),
                                         lambda c, x, y: c.rect(x + 12, y + 20, 24, 4, (200, 170, 60, 255))),
        "img/ani/7904.png": monster_sheet(),
    }
    for name, canvas in pngs.items():
        path = os.path.join(root, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(canvas.png())
    os.makedirs(os.path.join(root, "maps"), exist_ok=True)
    write_map(os.path.join(root, "maps", "map_2001.json"), map_2001())


if __name__ == "__main__":
    main()
