#!/usr/bin/env python3
"""Writes the appearance sheets of role looks under resources/ani/img/ and the pet look's sheet.

Every appearance sheet holds the 4 x 2 cells of 48 x 64 of the player layout (cells 0-1 stand, 2-5 walk,
6-7 unused): the body layers of the six sex and race pairs (7001xx head, 7002xx body, 7003xx feet, 7005xx hair,
7006xx hand), the mount layers 800300/800301, the weapon effects of effect code 1 by profession and the battle
extras. Standard library only. Run: tools/rescompile/make_look_images.py [resources-dir]
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_sample_images import Canvas  # noqa: E402

SWING = [0, 0, -6, 0, 6, 0, 0, 0]


def layer_sheet(draw):
    c = Canvas(192, 128)
    for cell in range(8):
        x, y = (cell % 4) * 48, (cell // 4) * 64
        draw(c, x, y, SWING[cell], 1 if cell == 1 else 0)
    return c


# Skin, clothes and hair colours of k = sex + 2 x (race - 1), 1..6.
SKIN = {1: (240, 200, 170), 2: (250, 215, 190), 3: (200, 160, 120), 4: (215, 175, 140), 5: (170, 200, 230),
        6: (185, 215, 240)}
CLOTH = {1: (60, 80, 160), 2: (170, 60, 110), 3: (60, 130, 70), 4: (150, 110, 40), 5: (90, 60, 150),
         6: (40, 140, 150)}
HAIR = {1: (60, 40, 20), 2: (120, 60, 20), 3: (30, 30, 30), 4: (200, 170, 60), 5: (220, 220, 230),
        6: (90, 50, 120)}


def rgba(c):
    return c + (255,)


def head(k):
    return layer_sheet(lambda c, x, y, s, b: c.disc(x + 24, y + 15 + b, 9, rgba(SKIN[k])))


def body(k):
    return layer_sheet(lambda c, x, y, s, b: c.rect(x + 16, y + 25 + b, 16, 21, rgba(CLOTH[k])))


def feet(k):
    dark = tuple(v // 2 for v in CLOTH[k])

    def draw(c, x, y, s, b):
        c.line(x + 20, y + 46, x + 20 + s, y + 60, 5, rgba(dark))
        c.line(x + 28, y + 46, x + 28 - s, y + 60, 5, rgba(dark))

    return layer_sheet(draw)


def hair(k):
    def draw(c, x, y, s, b):
        c.rect(x + 15, y + 5 + b, 18, 5, rgba(HAIR[k]))
        c.rect(x + 15, y + 8 + b, 3, 8, rgba(HAIR[k]))
        c.rect(x + 30, y + 8 + b, 3, 8, rgba(HAIR[k]))

    return layer_sheet(draw)


def hand(k):
    def draw(c, x, y, s, b):
        c.line(x + 13, y + 27 + b, x + 12 - s // 2, y + 42, 4, rgba(SKIN[k]))
        c.line(x + 35, y + 27 + b, x + 36 + s // 2, y + 42, 4, rgba(SKIN[k]))

    return layer_sheet(draw)


def horse_body():
    def draw(c, x, y, s, b):
        c.rect(x + 6, y + 40, 36, 12, (140, 90, 50, 255))
        for lx in (9, 17, 31, 38):
            c.line(x + lx, y + 52, x + lx + (s if lx < 24 else -s) // 2, y + 63, 3, (110, 70, 40, 255))

    return layer_sheet(draw)


def horse_head():
    def draw(c, x, y, s, b):
        c.line(x + 6, y + 42, x + 2, y + 30, 6, (140, 90, 50, 255))
        c.rect(x, y + 27, 7, 5, (120, 75, 40, 255))
        c.rect(x + 14, y + 38, 20, 3, (200, 40, 40, 255))  # saddle cloth

    return layer_sheet(draw)


def glow(cx, cy, r, colour):
    return layer_sheet(lambda c, x, y, s, b: c.disc(x + cx, y + cy + b, r, colour))


def mark(x0, y0, w, h, colour):
    return layer_sheet(lambda c, x, y, s, b: c.rect(x + x0, y + y0 + b, w, h, colour))


def pet_sheet():
    # Own sheet of the pet group: 4 cells of 32 x 32, 0-1 stand, 2-3 walk.
    c = Canvas(128, 32)
    for cell in range(4):
        x = cell * 32
        hop = [0, 1, -2, 0][cell]
        c.disc(x + 16, 20 + hop, 10, (240, 170, 60, 255))
        c.disc(x + 10, 11 + hop, 4, (240, 170, 60, 255))
        c.disc(x + 22, 11 + hop, 4, (240, 170, 60, 255))
        c.rect(x + 12, 18 + hop, 2, 2, (30, 30, 30, 255))
        c.rect(x + 19, 18 + hop, 2, 2, (30, 30, 30, 255))
    return c


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "resources")
    pngs = {}
    for k in range(1, 7):
        pngs["ani/img/%d.png" % (700100 + k)] = head(k)
        pngs["ani/img/%d.png" % (700200 + k)] = body(k)
        pngs["ani/img/%d.png" % (700300 + k)] = feet(k)
        pngs["ani/img/%d.png" % (700500 + k)] = hair(k)
        pngs["ani/img/%d.png" % (700600 + k)] = hand(k)
    pngs["ani/img/800300.png"] = horse_body()
    pngs["ani/img/800301.png"] = horse_head()
    # Weapon effects of effect code 1 (professions 1, 3-4, 2) and the battle extras.
    pngs["ani/img/2270001.png"] = glow(10, 40, 4, (120, 200, 255, 200))
    pngs["ani/img/2280001.png"] = glow(10, 40, 4, (120, 255, 140, 200))
    pngs["ani/img/2290001.png"] = glow(38, 40, 4, (255, 120, 220, 200))
    pngs["ani/img/2290000.png"] = glow(38, 40, 3, (255, 200, 120, 200))
    pngs["ani/img/740102.png"] = mark(14, 1, 20, 3, (250, 220, 60, 255))
    pngs["ani/img/3010001.png"] = mark(36, 20, 3, 24, (200, 200, 210, 255))
    pngs["ani/img/3020001.png"] = mark(9, 20, 3, 24, (150, 90, 40, 255))
    pngs["ani/img/3030001.png"] = mark(8, 36, 6, 6, (80, 160, 255, 255))
    pngs["ani/img/3030002.png"] = mark(34, 36, 6, 6, (80, 160, 255, 255))
    pngs["ani/img/3040001.png"] = mark(8, 30, 4, 14, (230, 70, 60, 255))
    pngs["ani/img/3040002.png"] = mark(36, 30, 4, 14, (230, 70, 60, 255))
    pngs["img/ani/7901.png"] = pet_sheet()
    for name, canvas in pngs.items():
        path = os.path.join(root, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(canvas.png())


if __name__ == "__main__":
    main()
