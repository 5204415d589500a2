#!/usr/bin/env python3
"""Writes the attribute icons of the batch remodel and double talent windows under resources/item/:
attack (58500, a sword), physique (58501, a heart) and defence (58502, a shield), each 24 x 24, and
the form panel of the evolution window's cards (img/petFormBg.png, the size of img/roleBgSelect.png).
Standard library only.
Run: tools/rescompile/make_pet_window_images.py [resources-dir]
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_sample_images import Canvas, panel  # noqa: E402

WHITE = (255, 255, 255, 255)


def sword():
    c = Canvas(24, 24)
    c.disc(11.5, 11.5, 11.5, (170, 60, 50, 255))
    c.line(7, 17, 17, 7, 3, WHITE)
    c.line(6, 13, 11, 18, 2, (247, 213, 76, 255))
    return c


def heart():
    c = Canvas(24, 24)
    c.disc(11.5, 11.5, 11.5, (60, 120, 60, 255))
    c.disc(8.5, 9.5, 3.5, WHITE)
    c.disc(14.5, 9.5, 3.5, WHITE)
    for row in range(8):
        c.rect(5 + row, 11 + row, 14 - 2 * row, 1, WHITE)
    return c


def shield():
    c = Canvas(24, 24)
    c.disc(11.5, 11.5, 11.5, (50, 90, 160, 255))
    c.rect(7, 6, 10, 7, WHITE)
    for row in range(6):
        c.rect(7 + row, 13 + row, 10 - 2 * row, 1, WHITE)
    return c


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "resources")
    pngs = {
        "item/58500.png": sword(),
        "item/58501.png": heart(),
        "item/58502.png": shield(),
        "img/petFormBg.png": panel(88, 122, 3, (40, 56, 70, 255), (90, 110, 130, 255)),
    }
    for name, canvas in pngs.items():
        path = os.path.join(root, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(canvas.png())


if __name__ == "__main__":
    main()
