#!/usr/bin/env python3
"""Writes the pictures of the pet cultivation window under resources/: the attribute icon strip
(icon/5854848.png, three tiles cut at 36 x 36 design units: attack, defence, physique) and the two strengthen stars
(img/petStar.png, img/petStarLast.png). Standard library only.
Run: tools/rescompile/make_cultivation_images.py [resources-dir]
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_sample_images import Canvas  # noqa: E402


def icon_strip():
    # Cut by 36 x 36 design units, so drawn for a design scale of 2 (640 x 960): 72-pixel tiles.
    c = Canvas(216, 72)
    colours = [(220, 80, 60, 255), (70, 130, 220, 255), (90, 190, 90, 255)]
    for i, colour in enumerate(colours):
        x = 72 * i
        c.rect(x + 4, 4, 64, 64, (40, 40, 40, 255))
        c.frame(x + 4, 4, 64, 64, 3, (200, 200, 200, 255))
        c.disc(x + 36, 36, 22, colour)
    # A sword line, a shield block and a heart dot tell the three apart.
    c.line(20, 52, 52, 20, 5, (255, 255, 255, 255))
    c.rect(72 + 24, 24, 24, 24, (255, 255, 255, 255))
    c.disc(144 + 36, 36, 8, (255, 255, 255, 255))
    return c


def star(size, colour):
    c = Canvas(size, size)
    mid = (size - 1) / 2
    r = size / 2 - 1
    c.disc(mid, mid, r * 0.45, colour)
    for dx, dy in ((0, -1), (0.95, -0.31), (0.59, 0.81), (-0.59, 0.81), (-0.95, -0.31)):
        c.line(int(mid), int(mid), int(mid + dx * r), int(mid + dy * r), max(2, size // 8), colour)
    return c


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "resources")
    pngs = {
        "icon/5854848.png": icon_strip(),
        "img/petStar.png": star(32, (247, 213, 76, 255)),
        "img/petStarLast.png": star(40, (254, 95, 106, 255)),
    }
    for name, canvas in pngs.items():
        path = os.path.join(root, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(canvas.png())


if __name__ == "__main__":
    main()
