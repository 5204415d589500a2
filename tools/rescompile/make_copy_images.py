#!/usr/bin/env python3
"""Writes the pictures of the copy reward windows under resources/img/.

The free box (wooden) and the paid box (gilded), each closed and open, and the arrow over the
chosen box (animation group 7480: two frames bobbing down). Uses the drawing helpers of
make_sample_images.py. Run: tools/rescompile/make_copy_images.py [resources-dir]
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_sample_images import Canvas, guide_arrow  # noqa: E402


def chest(lid, body, band, opened):
    c = Canvas(44, 40)
    c.rect(4, 16, 36, 22, body)
    c.frame(4, 16, 36, 22, 1, (60, 35, 15, 255))
    if opened:
        c.rect(6, 17, 32, 6, (250, 230, 120, 255))  # the glow inside
        c.rect(2, 0, 40, 10, lid)
        c.rect(2, 8, 40, 2, band)
    else:
        c.rect(2, 6, 40, 12, lid)
        c.rect(2, 16, 40, 3, band)
        c.rect(19, 14, 6, 9, (250, 220, 80, 255))
    return c


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "resources")
    wood = ((150, 90, 45, 255), (120, 70, 35, 255), (90, 60, 30, 255))
    gold = ((200, 150, 40, 255), (170, 110, 30, 255), (250, 220, 90, 255))
    images = {
        "img/FirTreaBox.png": chest(*wood, False),
        "img/FirTreaBoxOpen.png": chest(*wood, True),
        "img/ThirTreaBox.png": chest(*gold, False),
        "img/ThirTreaBoxOpen.png": chest(*gold, True),
        "img/ani/7480.png": guide_arrow("down"),
    }
    for name, canvas in images.items():
        path = os.path.join(root, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(canvas.png())


if __name__ == "__main__":
    main()
