#!/usr/bin/env python3
"""Writes the pictures of the NPC marks and the NPC directory under resources/: the quest marks of
animation group 7130 (keys 1-4: a gold "?", a grey "?", a gold "!", a grey "!", two bobbing frames
each), the dialogue's panel and link button (img/npcDialogBg.png, img/npcDialogLink.png) and the directory row's bar img/missionNormalBar.png. Standard library only.
Run: tools/rescompile/make_npc_images.py [resources-dir]
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_sample_images import Canvas, panel  # noqa: E402

GOLD = (250, 210, 60, 255)
GREY = (170, 170, 170, 255)
EDGE = (90, 50, 10, 255)


def question(c, ox, oy, colour):
    c.rect(ox + 4, oy + 1, 8, 3, colour)
    c.rect(ox + 10, oy + 3, 3, 5, colour)
    c.rect(ox + 7, oy + 8, 4, 3, colour)
    c.rect(ox + 7, oy + 13, 4, 3, colour)


def exclamation(c, ox, oy, colour):
    c.rect(ox + 6, oy + 1, 5, 10, colour)
    c.rect(ox + 6, oy + 13, 5, 3, colour)


def marks():
    # Four rows of two 16 x 18 frames; the second frame sits two pixels lower.
    c = Canvas(32, 72)
    for row, (draw, colour) in enumerate(((question, GOLD), (question, GREY), (exclamation, GOLD),
                                          (exclamation, GREY))):
        for frame in range(2):
            draw(c, frame * 16, row * 18 + frame * 2, colour)
    return c


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "resources")
    pngs = {
        "img/ani/7130.png": marks(),
        # Sized for the 640 x 960 screen, where a design unit is two points.
        "img/missionNormalBar.png": panel(520, 88, 3, (60, 45, 30, 220), (200, 160, 90, 255)),
        "img/npcDialogBg.png": panel(600, 300, 4, (30, 25, 20, 225), (200, 160, 90, 255)),
        "img/npcDialogLink.png": panel(360, 52, 3, (70, 50, 25, 235), (230, 190, 100, 255)),
    }
    for name, canvas in pngs.items():
        path = os.path.join(root, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(canvas.png())


if __name__ == "__main__":
    main()
