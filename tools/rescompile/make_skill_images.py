#!/usr/bin/env python3
"""Writes the pictures of the skill study window under resources/img/: the cell backgrounds of a learnt
(StroeItemClick) and an unlearnt skill (StroeItemNormal) and the grey study button with its pressed
form (SetBtnGray, SetBtnGraySelect). Standard library only.
Run: tools/rescompile/make_skill_images.py [resources-dir]
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_sample_images import panel  # noqa: E402


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "resources")
    pngs = {
        "img/StroeItemClick.png": panel(196, 56, 3, (60, 95, 70, 255), (150, 200, 110, 255)),
        "img/StroeItemNormal.png": panel(196, 56, 3, (55, 70, 85, 255), (110, 130, 150, 255)),
        "img/SetBtnGray.png": panel(64, 28, 2, (110, 110, 110, 255), (70, 70, 70, 255)),
        "img/SetBtnGraySelect.png": panel(64, 28, 2, (80, 80, 80, 255), (50, 50, 50, 255)),
    }
    for name, canvas in pngs.items():
        path = os.path.join(root, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(canvas.png())


if __name__ == "__main__":
    main()
