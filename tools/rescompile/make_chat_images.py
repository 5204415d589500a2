#!/usr/bin/env python3
"""Writes the pictures of the chat window's channel settings under resources/img/.

A toggle bar for each channel row (open: green, closed: grey) and its state mark (a tick or a
cross). Standard library only.
Run: tools/rescompile/make_chat_images.py [resources-dir]
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_sample_images import panel, Canvas  # noqa: E402

WHITE = (255, 255, 255, 255)


def bar(opened):
    fill = (40, 120, 60, 230) if opened else (70, 70, 75, 230)
    return panel(120, 28, 2, fill, (200, 170, 90, 255))


def mark(opened):
    c = Canvas(24, 24)
    c.disc(11.5, 11.5, 11, (30, 30, 40, 255))
    if opened:
        c.line(6, 12, 10, 17, 2, (120, 230, 120, 255))
        c.line(10, 17, 18, 6, 2, (120, 230, 120, 255))
    else:
        c.line(6, 6, 17, 17, 2, (230, 90, 90, 255))
        c.line(17, 6, 6, 17, 2, (230, 90, 90, 255))
    return c


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "resources")
    pngs = {
        "img/channelSetBarOpen.png": bar(True),
        "img/channelSetBarClose.png": bar(False),
        "img/channelSetOpen.png": mark(True),
        "img/channelSetClose.png": mark(False),
    }
    for name, canvas in pngs.items():
        path = os.path.join(root, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(canvas.png())


if __name__ == "__main__":
    main()
