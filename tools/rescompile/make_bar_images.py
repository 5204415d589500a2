#!/usr/bin/env python3
"""Writes the pictures of the interface bars, the world map and the load window under resources/.

The face bar's background and the six portraits (race x 20000 + sex x 10000 + 5681616), the strip's
show and hide switch, the map bar, the world map with its three islands and the area dots, and the
load window's picture, bar frame and message. Standard library only.
Run: tools/rescompile/make_bar_images.py [resources-dir]
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_sample_images import Canvas, jpeg, panel  # noqa: E402

WHITE = (255, 255, 255, 255)
GOLD = (250, 220, 60, 255)


def face_bar():
    # 260 x 84: a dark plate with a round portrait well at the left and three bar grooves.
    c = Canvas(260, 84)
    c.rect(40, 10, 216, 66, (30, 30, 40, 200))
    c.frame(40, 10, 216, 66, 2, (200, 170, 90, 255))
    c.disc(40, 42, 40, (200, 170, 90, 255))
    c.disc(40, 42, 36, (40, 40, 55, 255))
    for y in (22, 40, 58):
        c.rect(84, 84 - y - 10, 150, 10, (15, 15, 20, 255))
    return c


def portrait(skin, hair, robe):
    c = Canvas(64, 64)
    c.disc(31.5, 31.5, 31, (90, 80, 110, 255))
    c.rect(16, 40, 32, 24, robe + (255,))
    c.disc(31.5, 28, 14, skin + (255,))
    c.rect(17, 12, 30, 9, hair + (255,))
    c.rect(25, 26, 3, 3, (20, 20, 20, 255))
    c.rect(36, 26, 3, 3, (20, 20, 20, 255))
    return c


def switch(opening):
    c = Canvas(48, 48)
    c.disc(23.5, 23.5, 23, (230, 210, 150, 255))
    c.disc(23.5, 23.5, 20, (120, 80, 40, 255))
    for i in range(9):  # an arrow pointing left (show) or right (hide)
        x = 16 + i if opening else 31 - i
        c.rect(x, 24 - i, 1, 2 * i + 1, WHITE)
    return c


def map_bar():
    c = panel(200, 60, 3, (30, 30, 40, 200), (200, 170, 90, 255))
    c.disc(18, 30, 9, (80, 160, 220, 255))
    return c


ISLANDS = ((170, 320, 120), (440, 430, 130), (300, 720, 150))


def world_map():
    c = Canvas(640, 960, (40, 90, 160, 255))
    for y in range(0, 960, 48):  # the sea's swell
        c.rect(0, y, 640, 2, (60, 110, 180, 255))
    for cx, cy, r in ISLANDS:
        c.disc(cx, cy, r + 8, (220, 200, 140, 255))
        c.disc(cx, cy, r, (70, 150, 70, 255))
        c.disc(cx - r / 3, cy - r / 4, r / 3, (50, 120, 50, 255))
    for (x0, y0, _), (x1, y1, _) in zip(ISLANDS, ISLANDS[1:]):
        c.line(x0, y0, x1, y1, 4, (160, 120, 70, 255))
    c.frame(0, 0, 640, 960, 6, (120, 90, 50, 255))
    c.rect(0, 0, 120, 120, (60, 40, 30, 255))  # the close corner (0, 420 design units up)
    c.line(30, 30, 90, 90, 8, WHITE)
    c.line(90, 30, 30, 90, 8, WHITE)
    return c


def dot(fill):
    c = Canvas(20, 20)
    c.disc(9.5, 9.5, 9.5, WHITE)
    c.disc(9.5, 9.5, 7, fill)
    return c


def bar_bottom():
    c = panel(300, 40, 3, (20, 20, 25, 255), (200, 170, 90, 255))
    return c


def load_message():
    c = panel(240, 40, 2, (0, 0, 0, 0), (0, 0, 0, 0))
    for i in range(3):
        c.disc(80 + 40 * i, 20, 8, GOLD)
    return c


def sky(y_total):
    def colour_at(x, y):
        t = y / y_total
        return (int(30 + 60 * t), int(40 + 80 * t), int(90 + 100 * (1 - t)))
    return colour_at


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "resources")
    pngs = {
        "mainInterface/HeroInfoBg.png": face_bar(),
        "mainInterface/hide.png": switch(False),
        "mainInterface/show.png": switch(True),
        "mainInterface/mapInfoBar.png": map_bar(),
        "img/worldMap.png": world_map(),
        "img/roundDot.png": dot((220, 60, 40, 255)),
        "img/roundDotSelect.png": dot(GOLD),
        "img/loadBarBottom.png": bar_bottom(),
        "img/loadMsg.png": load_message(),
    }
    robes = ((150, 60, 40), (60, 90, 160))
    for race, (skin, hair) in enumerate((((240, 200, 170), (90, 60, 30)), ((230, 220, 190), (230, 220, 120)),
                                         ((170, 150, 190), (40, 30, 60)))):
        for sex in range(2):
            n = race * 20000 + sex * 10000 + 5681616
            pngs["mainInterface/%d.png" % n] = portrait(skin, hair, robes[sex])
    for name, canvas in pngs.items():
        path = os.path.join(root, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(canvas.png())
    with open(os.path.join(root, "img", "loadImg.jpg"), "wb") as f:
        f.write(jpeg(320, 240, sky(240)))


if __name__ == "__main__":
    main()
