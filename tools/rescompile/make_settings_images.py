#!/usr/bin/env python3
"""Writes the images of the settings window and the mail write window's input frame under resources/.

Uses the drawing helpers of make_sample_images.py. Run: tools/rescompile/make_settings_images.py [resources-dir]
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_sample_images import Canvas, panel  # noqa: E402


def switch(on):
    c = panel(120, 30, 2, (40, 50, 60, 255), (120, 130, 140, 255))
    if on:
        c.rect(62, 4, 54, 22, (70, 170, 90, 255))
    else:
        c.rect(4, 4, 54, 22, (150, 70, 60, 255))
    return c


def option(selected):
    c = Canvas(24, 24)
    c.disc(12, 12, 10, (200, 200, 200, 255))
    c.disc(12, 12, 8, (40, 50, 60, 255))
    if selected:
        c.disc(12, 12, 5, (250, 200, 70, 255))
    return c


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "resources")
    images = {
        "img/SysSetBtn.png": panel(100, 30, 2, (70, 80, 95, 255), (30, 40, 50, 255)),
        "img/SysSetBtnSelect.png": panel(100, 30, 2, (170, 130, 60, 255), (90, 60, 20, 255)),
        "img/setSelect.png": option(True),
        "img/setUnSelect.png": option(False),
        "img/setOpen.png": switch(True),
        "img/setClose.png": switch(False),
        "kernal/input.png": panel(24, 24, 2, (20, 25, 30, 255), (150, 160, 175, 255)),
    }
    for name, canvas in images.items():
        path = os.path.join(root, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(canvas.png())


if __name__ == "__main__":
    main()
