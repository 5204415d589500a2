#!/usr/bin/env python3
"""Writes the sample images under resources/ (simple coloured PNGs and two JPEG backgrounds).

Standard library only: PNGs through zlib, JPEGs through a tiny baseline encoder whose 8x8 blocks are flat
(only the DC coefficient is coded). Run: tools/rescompile/make_sample_images.py [resources-dir]
"""
import math
import os
import struct
import sys
import zlib


class Canvas:
    def __init__(self, w, h, colour=(0, 0, 0, 0)):
        self.w, self.h = w, h
        self.px = [list(colour) for _ in range(w * h)]

    def set(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y * self.w + x] = list(c)

    def rect(self, x, y, w, h, c):
        for yy in range(y, y + h):
            for xx in range(x, x + w):
                self.set(xx, yy, c)

    def frame(self, x, y, w, h, t, c):
        self.rect(x, y, w, t, c)
        self.rect(x, y + h - t, w, t, c)
        self.rect(x, y, t, h, c)
        self.rect(x + w - t, y, t, h, c)

    def disc(self, cx, cy, r, c):
        for yy in range(int(cy - r), int(cy + r) + 1):
            for xx in range(int(cx - r), int(cx + r) + 1):
                if (xx - cx) ** 2 + (yy - cy) ** 2 <= r * r:
                    self.set(xx, yy, c)

    def line(self, x0, y0, x1, y1, t, c):
        steps = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(steps + 1):
            self.disc(x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps, t / 2, c)

    def png(self):
        raw = b"".join(b"\0" + bytes(v for p in self.px[y * self.w:(y + 1) * self.w] for v in p)
                       for y in range(self.h))

        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def huffman_codes(bits, values):
    codes, code, k = {}, 0, 0
    for length in range(1, 17):
        for _ in range(bits[length - 1]):
            codes[values[k]] = (code, length)
            code += 1
            k += 1
        code <<= 1
    return codes


DC_BITS = [0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0]
DC_VALUES = list(range(12))
AC_BITS = [1] + [0] * 15  # one symbol: end of block
AC_VALUES = [0]


def jpeg(w, h, colour_at):
    """Baseline JPEG, 4:4:4, every 8x8 block flat with the colour at its centre."""
    assert w % 8 == 0 and h % 8 == 0
    dc = huffman_codes(DC_BITS, DC_VALUES)
    eob = huffman_codes(AC_BITS, AC_VALUES)[0]
    out = bytearray()
    acc, nbits = 0, 0

    def put(code, length):
        nonlocal acc, nbits
        acc = (acc << length) | code
        nbits += length
        while nbits >= 8:
            byte = (acc >> (nbits - 8)) & 0xFF
            out.append(byte)
            if byte == 0xFF:
                out.append(0)
            nbits -= 8

    pred = [0, 0, 0]
    for by in range(h // 8):
        for bx in range(w // 8):
            r, g, b = colour_at(bx * 8 + 4, by * 8 + 4)
            ycc = (0.299 * r + 0.587 * g + 0.114 * b,
                   128 - 0.168736 * r - 0.331264 * g + 0.5 * b,
                   128 + 0.5 * r - 0.418688 * g - 0.081312 * b)
            for c in range(3):
                value = int(round(8 * (max(0, min(255, ycc[c])) - 128)))
                diff = value - pred[c]
                pred[c] = value
                size = abs(diff).bit_length()
                put(*dc[size])
                if size:
                    put(diff if diff > 0 else diff + (1 << size) - 1, size)
                put(*eob)
    if nbits:
        put((1 << (8 - nbits)) - 1, 8 - nbits)

    def segment(marker, data):
        return struct.pack(">BBH", 0xFF, marker, len(data) + 2) + data

    head = b"\xff\xd8" + segment(0xE0, b"JFIF\0\x01\x01\0\0\x01\0\x01\0\0")
    head += segment(0xDB, b"\0" + bytes([1] * 64))
    head += segment(0xC0, struct.pack(">BHHB", 8, h, w, 3) + b"\x01\x11\x00\x02\x11\x00\x03\x11\x00")
    head += segment(0xC4, b"\x00" + bytes(DC_BITS) + bytes(DC_VALUES))
    head += segment(0xC4, b"\x10" + bytes(AC_BITS) + bytes(AC_VALUES))
    head += segment(0xDA, b"\x03\x01\x00\x02\x00\x03\x00\x00\x3f\x00")
    return head + bytes(out) + b"\xff\xd9"


def tiles():
    # 4 x 2 tiles of 60 px: grass, dirt, stone, water / flowers, path, wall, sand.
    base = [(70, 150, 60), (140, 100, 60), (130, 130, 130), (50, 90, 200),
            (80, 160, 70), (190, 170, 120), (90, 70, 60), (220, 200, 140)]
    c = Canvas(240, 120)
    for i, col in enumerate(base):
        x, y = (i % 4) * 60, (i // 4) * 60
        c.rect(x, y, 60, 60, col + (255,))
        c.frame(x, y, 60, 60, 1, tuple(max(0, v - 30) for v in col) + (255,))
        if i == 4:
            for fx, fy in ((15, 15), (40, 25), (25, 45)):
                c.disc(x + fx, y + fy, 4, (230, 80, 120, 255))
        if i == 6:
            for row in range(4):
                c.rect(x, y + row * 15, 60, 2, (50, 40, 35, 255))
    return c


def tree():
    c = Canvas(60, 90)
    c.rect(25, 55, 10, 35, (110, 70, 40, 255))
    c.disc(30, 32, 26, (40, 120, 50, 255))
    c.disc(22, 26, 10, (60, 150, 70, 255))
    return c


def figure_sheet(body, head, extra=None):
    # 4 x 2 cells of 48 x 64: cells 0-1 stand, 2-5 walk.
    c = Canvas(192, 128)
    for cell in range(8):
        x, y = (cell % 4) * 48, (cell // 4) * 64
        swing = [0, 0, -6, 0, 6, 0, 0, 0][cell]
        bob = 1 if cell == 1 else 0
        c.disc(x + 24, y + 14 + bob, 9, head)
        c.rect(x + 16, y + 24 + bob, 16, 22, body)
        c.line(x + 20, y + 46, x + 20 + swing, y + 61, 5, body)
        c.line(x + 28, y + 46, x + 28 - swing, y + 61, 5, body)
        if extra:
            extra(c, x, y)
    return c


def spinner():
    c = Canvas(256, 32)
    for frame in range(8):
        for dot in range(8):
            a = (dot - frame) * math.pi / 4
            shade = 255 - ((dot - frame) % 8) * 28
            c.disc(frame * 32 + 16 + 10 * math.cos(a), 16 + 10 * math.sin(a), 3, (shade, shade, shade, 255))
    return c


def panel(w, h, border, fill, edge):
    c = Canvas(w, h, fill)
    c.frame(0, 0, w, h, border, edge)
    c.frame(border - 2, border - 2, w - 2 * border + 4, h - 2 * border + 4, 1, (255, 255, 255, 120))
    return c


def cross(colour):
    c = Canvas(24, 24)
    c.disc(12, 12, 11, colour)
    c.line(7, 7, 17, 17, 3, (255, 255, 255, 255))
    c.line(17, 7, 7, 17, 3, (255, 255, 255, 255))
    return c


def dot(size, colour):
    c = Canvas(size, size)
    c.disc((size - 1) / 2, (size - 1) / 2, size / 2, colour)
    return c


def arrow(colour):
    c = Canvas(24, 24)
    c.disc(12, 12, 11, colour)
    c.line(15, 6, 8, 12, 3, (255, 255, 255, 255))
    c.line(8, 12, 15, 18, 3, (255, 255, 255, 255))
    return c


def drop_button(down):
    """The saved-accounts button: a small box with an arrow pointing down (closed) or up (open)."""
    c = panel(28, 28, 2, (235, 235, 225, 255), (120, 120, 120, 255))
    ink = (70, 70, 90, 255)
    tip, base = (19, 9) if down else (9, 19)
    c.line(8, base, 14, tip, 3, ink)
    c.line(20, base, 14, tip, 3, ink)
    return c


def slider_piece(w, h, cap):
    # A grey scroll-bar piece, 10 pixels thick; the caps have a light rim on their outer edge.
    c = Canvas(w, h, (150, 150, 160, 200))
    if cap == "up":
        c.rect(0, 0, w if w < h else 1, h if h < w else 1, (220, 220, 230, 220))
    elif cap == "down":
        c.rect(w - 1 if w < h else 0, h - 1 if h < w else 0, w if w < h else 1, h if h < w else 1,
               (220, 220, 230, 220))
    return c


def airship():
    c = Canvas(64, 32)
    c.disc(24, 12, 11, (200, 200, 210, 255))
    c.disc(40, 12, 11, (200, 200, 210, 255))
    c.rect(24, 1, 16, 22, (200, 200, 210, 255))
    c.rect(26, 24, 12, 6, (120, 80, 50, 255))
    return c


def platform_icon():
    # The splash logo: a gold ring around a blue shield with a white star, on a transparent ground.
    c = Canvas(200, 200)
    c.disc(100, 100, 96, (200, 160, 40, 255))
    c.disc(100, 100, 86, (250, 245, 230, 255))
    c.disc(100, 100, 78, (40, 70, 150, 255))
    c.rect(62, 62, 76, 56, (200, 50, 60, 255))
    c.line(62, 118, 100, 160, 12, (200, 50, 60, 255))
    c.line(138, 118, 100, 160, 12, (200, 50, 60, 255))
    c.rect(69, 118, 63, 8, (200, 50, 60, 255))
    c.disc(100, 128, 22, (200, 50, 60, 255))
    points = [(100 + (30 if i % 2 == 0 else 12) * math.sin(i * math.pi / 5),
               98 - (30 if i % 2 == 0 else 12) * math.cos(i * math.pi / 5)) for i in range(10)]
    for i in range(10):
        (x0, y0), (x1, y1) = points[i], points[(i + 1) % 10]
        c.line(int(x0), int(y0), int(x1), int(y1), 4, (255, 255, 255, 255))
    c.disc(100, 98, 11, (255, 255, 255, 255))
    for cx, cy, col in ((100, 12, (60, 180, 90, 255)), (188, 100, (60, 180, 90, 255)),
                        (100, 188, (60, 180, 90, 255)), (12, 100, (60, 180, 90, 255))):
        c.disc(cx, cy, 8, col)
    return c


SEGMENTS = {"0": "abcdef", "1": "bc", "2": "abdeg", "3": "abcdg", "4": "bcfg", "5": "acdfg", "6": "acdefg",
            "7": "abc", "8": "abcdefg", "9": "abcdfg", "+": "gv", "-": "g"}


def glyph(c, x, y, w, h, char, colour):
    # A seven-segment glyph in the cell (x, y, w, h); "v" is the upright stroke of a plus.
    m, t = max(2, w // 6), max(2, w // 8)
    l, r, top, bottom, mid = x + m, x + w - m - t, y + m, y + h - m - t, y + (h - t) // 2
    strokes = {"a": (l, top, r - l + t, t), "d": (l, bottom, r - l + t, t), "g": (l, mid, r - l + t, t),
               "f": (l, top, t, mid - top + t), "b": (r, top, t, mid - top + t),
               "e": (l, mid, t, bottom - mid + t), "c": (r, mid, t, bottom - mid + t),
               "v": (x + (w - t) // 2, y + h // 4, t, h // 2)}
    for seg in SEGMENTS[char]:
        c.rect(*strokes[seg], colour)


def digit_strip(cell_w, cell_h, chars, colour, ground=(0, 0, 0, 0)):
    c = Canvas(cell_w * len(chars), cell_h, ground)
    for i, ch in enumerate(chars):
        glyph(c, i * cell_w, 0, cell_w, cell_h, ch, colour)
    return c


def bar_piece(w, h, colour):
    return Canvas(w, h, colour + (255,))


def guide_arrow(direction):
    # Two 32 x 32 frames side by side, the second one nudged 4 px along the arrow; "up", "down" or "left".
    c = Canvas(64, 32)
    gold = (250, 220, 60, 255)
    for frame in range(2):
        ox, shift = frame * 32, 4 * frame
        for i in range(12):  # the head, its tip at the arrow's end
            if direction == "left":
                c.rect(ox + 4 + i - shift, 16 - i, 1, 2 * i, gold)
            elif direction == "up":
                c.rect(ox + 16 - i, 4 + i - shift, 2 * i, 1, gold)
            else:
                c.rect(ox + 16 - i, 27 - i + shift, 2 * i, 1, gold)
        if direction == "left":
            c.rect(ox + 16 - shift, 12, 12, 8, gold)
        elif direction == "up":
            c.rect(ox + 12, 16 - shift, 8, 12, gold)
        else:
            c.rect(ox + 12, 4 + shift, 8, 12, gold)
    return c


def toggle_box():
    # The check box and radio button frame: the middle stays clear for the mark drawn under it.
    c = Canvas(24, 24)
    c.frame(1, 1, 22, 22, 2, (200, 190, 160, 255))
    c.frame(3, 3, 18, 18, 1, (90, 80, 60, 255))
    return c


def toggle_mark():
    c = Canvas(24, 24)
    c.rect(4, 4, 16, 16, (40, 60, 90, 255))
    c.line(7, 12, 11, 17, 3, (250, 210, 70, 255))
    c.line(11, 17, 17, 7, 3, (250, 210, 70, 255))
    return c


def sky(shift, h):
    def colour_at(x, y):
        t = y / float(h)
        hills = h * 0.69 + 30 * math.sin((x + shift) / 60.0)
        if y > hills:
            return (60, 120 + int(20 * math.sin(x / 17.0)), 60)
        return (int(90 + 80 * t), int(140 + 70 * t), 230)
    return colour_at


def shadow():
    c = Canvas(40, 16)
    for y in range(16):
        for x in range(40):
            d = ((x - 19.5) / 20) ** 2 + ((y - 7.5) / 8) ** 2
            if d <= 1:
                c.set(x, y, (0, 0, 0, int(110 * (1 - d * 0.6))))
    return c


def hero_mark():
    # Two frames of a bobbing gold arrowhead pointing down.
    c = Canvas(32, 16)
    for frame in range(2):
        for row in range(8):
            c.rect(frame * 16 + row, 4 - frame * 2 + row, 16 - 2 * row, 1, (250, 210, 60, 255))
    return c


def battle_mark():
    # Two frames of crossed red blades.
    c = Canvas(40, 20)
    for frame, colour in enumerate(((230, 60, 50, 255), (250, 120, 60, 255))):
        ox = frame * 20
        c.line(ox + 3, 3, ox + 16, 16, 3, colour)
        c.line(ox + 16, 3, ox + 3, 16, 3, colour)
    return c


def level_up_burst():
    # Four frames of a widening gold ring.
    c = Canvas(256, 64)
    for frame in range(4):
        cx, r = frame * 64 + 32, 10 + frame * 6
        c.disc(cx, 32, r, (250, 220, 80, 200))
        c.disc(cx, 32, r - 5, (0, 0, 0, 0))
        c.disc(cx, 32, 4 + frame, (255, 255, 200, 255))
    return c


def title_plate():
    # The special title's plate: two 28 x 22 end caps side by side, a dark violet band with a gold
    # rim that opens toward the middle, where the title's label stands.
    c = Canvas(56, 22)
    band, rim = (70, 30, 90, 230), (240, 200, 80, 255)
    c.rect(6, 3, 44, 16, band)
    c.disc(8, 11, 8, band)
    c.disc(47, 11, 8, band)
    c.rect(8, 2, 40, 2, rim)
    c.rect(8, 18, 40, 2, rim)
    c.disc(3, 11, 3, rim)
    c.disc(52, 11, 3, rim)
    return c


def team_leader():
    # A red pennant on a brown pole.
    c = Canvas(20, 20)
    c.rect(3, 1, 2, 18, (120, 80, 40, 255))
    for y in range(1, 12):
        w = 14 - abs(y - 6) * 2
        c.rect(5, y, max(w, 2), 1, (220, 50, 50, 255))
    return c


def pk_sign():
    # Two crossed blades on a dark red disc.
    c = Canvas(18, 18)
    c.disc(9, 9, 9, (120, 20, 20, 255))
    c.line(4, 4, 14, 14, 2, (235, 235, 245, 255))
    c.line(14, 4, 4, 14, 2, (235, 235, 245, 255))
    return c


def vip_badge():
    # A gold badge with a dark "V".
    c = Canvas(24, 14, (240, 190, 40, 255))
    c.frame(0, 0, 24, 14, 1, (150, 100, 20, 255))
    c.line(7, 3, 12, 11, 2, (90, 40, 10, 255))
    c.line(17, 3, 12, 11, 2, (90, 40, 10, 255))
    return c


STRENGTH_GRADES = 8  # pieces of the strength sheet, for grades 3 to 10


def strength_sheet():
    # 14 x 14 pieces in a row, one per grade from 3: a coloured square with the grade's digit.
    c = Canvas(14 * STRENGTH_GRADES, 14)
    for i in range(STRENGTH_GRADES):
        hue = (60 + i * 24, 200 - i * 18, 80 + i * 20, 255)
        c.rect(i * 14, 0, 14, 14, hue)
        c.frame(i * 14, 0, 14, 14, 1, (255, 255, 255, 255))
        glyph(c, i * 14 + 1, 1, 12, 12, str((i + 3) % 10), (255, 255, 255, 255))
    return c


def item_icon(kind):
    """A 40 x 40 item icon on a dark square: a sword, a potion, a gem, a gift box or a horn."""
    c = Canvas(40, 40, (40, 36, 50, 255))
    c.frame(0, 0, 40, 40, 2, (150, 130, 90, 255))
    if kind == "sword":
        c.line(10, 30, 30, 10, 4, (210, 220, 230, 255))
        c.line(8, 24, 16, 32, 3, (180, 140, 60, 255))
    elif kind == "potion":
        c.rect(17, 8, 6, 8, (200, 200, 210, 255))
        c.disc(20, 25, 10, (220, 40, 60, 255))
    elif kind == "gem":
        for r in range(12, 0, -1):
            c.rect(20 - r, 20 - (12 - r), 2 * r, 1, (60, 200, 230, 255))
            c.rect(20 - r, 20 + (12 - r), 2 * r, 1, (40, 150, 200, 255))
    elif kind == "gift":
        c.rect(8, 14, 24, 18, (200, 60, 60, 255))
        c.rect(18, 14, 4, 18, (250, 210, 60, 255))
        c.rect(6, 10, 28, 5, (230, 80, 80, 255))
    else:
        c.line(8, 20, 30, 10, 6, (230, 190, 70, 255))
        c.line(8, 20, 30, 30, 6, (230, 190, 70, 255))
        c.rect(4, 17, 6, 6, (200, 160, 50, 255))
    return c


def up_badge():
    c = Canvas(12, 12)
    for y in range(6):
        c.rect(6 - y, y, 2 * y, 1, (80, 230, 80, 255))
    c.rect(4, 6, 4, 6, (80, 230, 80, 255))
    return c


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "resources")
    armour = lambda c, x, y: c.rect(x + 14, y + 26, 20, 10, (200, 170, 60, 255))
    pngs = {
        "img/map/tiles_1001.png": tiles(),
        "img/map/tree.png": tree(),
        "img/ani/101000.png": figure_sheet((60, 80, 160, 255), (240, 200, 170, 255)),
        "img/ani/100.png": spinner(),
        "ani/img/1001.png": figure_sheet((0, 0, 0, 0), (0, 0, 0, 0), armour),
        "img/btn_normal.png": panel(96, 32, 3, (70, 110, 170, 255), (30, 50, 90, 255)),
        "img/btn_pressed.png": panel(96, 32, 3, (40, 80, 130, 255), (20, 30, 60, 255)),
        "img/edit_bg.png": panel(160, 28, 2, (250, 250, 240, 255), (120, 120, 120, 255)),
        "img/airship.png": airship(),
        "img/accountEditBgUp.png": drop_button(False),
        "img/accountEditBgDown.png": drop_button(True),
        "img/serverCell.png": panel(260, 100, 4, (60, 80, 110, 255), (160, 170, 190, 255)),
        "kernal/window.png": panel(48, 48, 16, (40, 40, 60, 230), (150, 120, 70, 255)),
        "kernal/close-normal.png": cross((180, 50, 50, 255)),
        "kernal/close-selected.png": cross((230, 90, 90, 255)),
        "kernal/back.png": arrow((60, 110, 60, 255)),
        "kernal/back-selected.png": arrow((90, 160, 90, 255)),
        "img/platformIcon.png": platform_icon(),
        "kernal/h-slider-up.png": slider_piece(4, 10, "up"),
        "kernal/h-slider-mid.png": slider_piece(4, 10, "mid"),
        "kernal/h-slider-down.png": slider_piece(4, 10, "down"),
        "kernal/v-slider-up.png": slider_piece(10, 4, "up"),
        "kernal/v-slider-mid.png": slider_piece(10, 4, "mid"),
        "kernal/v-slider-down.png": slider_piece(10, 4, "down"),
        "img/loadBarBottom2.png": panel(280, 48, 4, (40, 40, 50, 255), (150, 120, 70, 255)),
        "img/loadBar2.png": bar_piece(240, 8, (250, 200, 40)),
        "img/loadBarFull.png": cross((240, 240, 240, 255)),
        "img/timerOut.png": digit_strip(24, 28, "0123456789", (255, 255, 255, 255)),
        "img/ani/6730.png": digit_strip(24, 28, "0123456789", (250, 210, 60, 255)),
        "img/ani/7160.png": guide_arrow("up"),
        "img/ani/7161.png": guide_arrow("down"),
        "img/ani/7162.png": guide_arrow("left"),
        "img/guide.png": panel(200, 60, 4, (30, 30, 40, 220), (250, 220, 60, 255)),
        "img/RadioBtnNormalBg.png": toggle_box(),
        "img/RadioBtnSelectBg.png": toggle_mark(),
        "kernal/frame.png": panel(36, 36, 12, (30, 35, 50, 220), (200, 170, 90, 255)),
        "img/btn0120.png": panel(52, 24, 2, (150, 90, 40, 255), (90, 50, 20, 255)),
        "img/btn0121.png": panel(52, 24, 2, (110, 60, 25, 255), (60, 30, 10, 255)),
        "img/itemViewNormalBtn.png": panel(80, 30, 2, (60, 120, 90, 255), (30, 70, 50, 255)),
        "img/itemViewClickBtn.png": panel(80, 30, 2, (40, 90, 65, 255), (20, 50, 35, 255)),
        "img/loadBar.png": bar_piece(600, 16, (60, 200, 90)),
        "img/img2001.png": panel(120, 24, 2, (150, 60, 50, 255), (250, 220, 60, 255)),
        "img/img2002.png": panel(120, 24, 2, (50, 90, 160, 255), (250, 220, 60, 255)),
        "kernal/page-current.png": dot(12, (255, 220, 80, 255)),
        "kernal/page-other.png": dot(10, (120, 120, 140, 255)),
        "kernal/multi-page-large-current.png": panel(60, 24, 2, (200, 150, 60, 255), (120, 80, 30, 255)),
        "kernal/multi-page-large-other.png": panel(60, 24, 2, (90, 90, 110, 255), (50, 50, 70, 255)),
        "kernal/multi-page-small-current.png": panel(40, 20, 2, (200, 150, 60, 255), (120, 80, 30, 255)),
        "kernal/multi-page-small-other.png": panel(40, 20, 2, (90, 90, 110, 255), (50, 50, 70, 255)),
        "img/TitleBg.png": title_plate(),
        "img/teamleader.png": team_leader(),
        "img/PkSign.png": pk_sign(),
        "img/VipTitle.png": vip_badge(),
        "icon/5863636.png": strength_sheet(),
    }
    for number, kind in ((50001, "sword"), (50002, "potion"), (50003, "gem"), (50004, "gift"), (50005, "horn")):
        pngs["item/%d.png" % number] = item_icon(kind)
    pngs["img/upIcon.png"] = up_badge()
    pngs["img/itemCell.png"] = panel(52, 52, 3, (55, 50, 65, 255), (120, 105, 80, 255))
    pngs["img/equipSlot.png"] = panel(38, 38, 3, (55, 50, 65, 255), (150, 120, 70, 255))
    # The bag window's empty-slot pictures, one tint each, and the two bag-cell backgrounds.
    slots = ("wing", "necklace", "helmet", "ring", "treasure", "weapon", "clothes", "glove", "shield", "pet",
             "pants", "shoes", "horse")
    for index, name in enumerate(slots):
        tint = (90 + index * 11 % 120, 150 - index * 7 % 90, 110 + index * 13 % 100, 160)
        pngs["img/%s.png" % name] = dot(24, tint)
    pngs["img/ItemNullBg.png"] = panel(52, 52, 3, (55, 50, 65, 255), (120, 105, 80, 255))
    pngs["img/ItemNullSelect.png"] = panel(52, 52, 3, (90, 60, 40, 255), (240, 200, 80, 255))
    bar_colours = {"gay": (128, 128, 128), "red": (220, 40, 40), "blue": (40, 80, 220), "green": (40, 200, 60)}
    for name, (r, g, b) in bar_colours.items():
        pngs["kernal/%s-left.png" % name] = bar_piece(4, 10, (r // 2, g // 2, b // 2))
        pngs["kernal/%s-mid.png" % name] = bar_piece(100, 10, (r, g, b))
        pngs["kernal/%s-right.png" % name] = bar_piece(4, 10, ((r + 255) // 2, (g + 255) // 2, (b + 255) // 2))
    styles = [(230, 60, 50), (80, 220, 80), (250, 210, 60), (80, 140, 240), (240, 240, 240)]
    for style, (r, g, b) in enumerate(styles):
        pngs["battleImg/%d.png" % (673020 + style)] = digit_strip(24, 24, "0123456789+-", (r, g, b, 255))
    pngs["img/shadow.png"] = shadow()
    pngs["img/ani/7140.png"] = hero_mark()
    pngs["img/ani/5800.png"] = battle_mark()
    pngs["img/ani/7458.png"] = level_up_burst()
    # Script windows: an item icon for item texts and the older window files' button image at the root.
    pngs["item/51203.png"] = item_icon("gem")
    pngs["3.png"] = panel(80, 30, 2, (70, 110, 170, 255), (30, 50, 90, 255))
    # The quest window's chosen row bar (the plain one comes with the NPC pictures).
    pngs["img/missionSelectBar.png"] = panel(300, 36, 2, (150, 110, 40, 255), (240, 200, 90, 255))
    for name, canvas in pngs.items():
        path = os.path.join(root, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(canvas.png())
    for name, shift in (("img/loginBg00.jpg", 0), ("img/loginBg01.jpg", 240)):
        with open(os.path.join(root, name), "wb") as f:
            f.write(jpeg(512, 960, sky(shift, 960)))


if __name__ == "__main__":
    main()
