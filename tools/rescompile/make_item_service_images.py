#!/usr/bin/env python3
"""Writes the images of the box, gift and gem carving windows under resources/img/.

Uses the drawing helpers of make_sample_images.py. Run: tools/rescompile/make_item_service_images.py [resources-dir]
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_sample_images import Canvas, panel  # noqa: E402


def chest(lid, body, band):
    c = Canvas(44, 40)
    c.rect(4, 16, 36, 22, body)
    c.rect(2, 6, 40, 12, lid)
    c.rect(2, 16, 40, 3, band)
    c.rect(19, 14, 6, 9, (250, 220, 80, 255))
    c.frame(4, 16, 36, 22, 1, (60, 35, 15, 255))
    return c


def line_state(fill, mark):
    c = panel(32, 32, 2, fill, (30, 30, 40, 255))
    if mark == "open":
        c.frame(10, 8, 12, 10, 2, (230, 230, 230, 255))
        c.rect(8, 16, 16, 10, (230, 230, 230, 255))
        c.rect(19, 8, 3, 4, fill)
    elif mark == "locked":
        c.frame(10, 6, 12, 12, 2, (250, 210, 70, 255))
        c.rect(8, 16, 16, 10, (250, 210, 70, 255))
    else:
        c.line(9, 9, 23, 23, 3, (140, 140, 140, 255))
        c.line(23, 9, 9, 23, 3, (140, 140, 140, 255))
    return c


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "resources")
    images = {
        "img/midTreasureChests.png": chest((170, 90, 40, 255), (140, 70, 30, 255), (220, 180, 60, 255)),
        "img/SetBtn.png": panel(110, 34, 3, (180, 120, 50, 255), (110, 60, 20, 255)),
        "img/SetBtnSelect.png": panel(110, 34, 3, (140, 90, 35, 255), (80, 40, 10, 255)),
        "img/nonAct.png": line_state((60, 60, 70, 255), "none"),
        "img/gemCarvelockNormal.png": line_state((50, 110, 80, 255), "open"),
        "img/gemCarvelocked.png": line_state((130, 60, 50, 255), "locked"),
    }
    for name, canvas in images.items():
        path = os.path.join(root, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(canvas.png())


if __name__ == "__main__":
    main()
