#!/usr/bin/env python3
"""Draws the dialog pictures of the text modules as PNG files (data/img/).

Run it after changing a picture: python3 tools/make_pictures.py [output folder]
The pictures are committed, so a build needs no Python. Only the standard library is used
(zlib and struct write the PNG); shapes are anti-aliased by 4x4 supersampling, texts are
drawn with a small built-in 5x7 pixel font.
"""
import math
import os
import struct
import sys
import zlib

SS = 4  # supersampling factor per axis

# 5x7 glyphs, one string of 7 rows of 5 bits per character.
FONT = {
    "A": "01110 10001 10001 11111 10001 10001 10001", "B": "11110 10001 10001 11110 10001 10001 11110",
    "C": "01110 10001 10000 10000 10000 10001 01110", "D": "11110 10001 10001 10001 10001 10001 11110",
    "E": "11111 10000 10000 11110 10000 10000 11111", "F": "11111 10000 10000 11110 10000 10000 10000",
    "G": "01110 10001 10000 10111 10001 10001 01111", "H": "10001 10001 10001 11111 10001 10001 10001",
    "I": "01110 00100 00100 00100 00100 00100 01110", "J": "00111 00010 00010 00010 00010 10010 01100",
    "K": "10001 10010 10100 11000 10100 10010 10001", "L": "10000 10000 10000 10000 10000 10000 11111",
    "M": "10001 11011 10101 10101 10001 10001 10001", "N": "10001 11001 10101 10011 10001 10001 10001",
    "O": "01110 10001 10001 10001 10001 10001 01110", "P": "11110 10001 10001 11110 10000 10000 10000",
    "Q": "01110 10001 10001 10001 10101 10010 01101", "R": "11110 10001 10001 11110 10100 10010 10001",
    "S": "01111 10000 10000 01110 00001 00001 11110", "T": "11111 00100 00100 00100 00100 00100 00100",
    "U": "10001 10001 10001 10001 10001 10001 01110", "V": "10001 10001 10001 10001 10001 01010 00100",
    "W": "10001 10001 10001 10101 10101 10101 01010", "X": "10001 10001 01010 00100 01010 10001 10001",
    "Y": "10001 10001 01010 00100 00100 00100 00100", "Z": "11111 00001 00010 00100 01000 10000 11111",
    "Ä": "01010 00000 01110 10001 11111 10001 10001", "Ö": "01010 00000 01110 10001 10001 10001 01110",
    "Ü": "01010 00000 10001 10001 10001 10001 01110", " ": "00000 00000 00000 00000 00000 00000 00000",
}

NAVY = (24, 54, 104)
BLUE = (41, 112, 196)
SKY = (214, 230, 248)
WHITE = (255, 255, 255)
GREY = (150, 158, 170)
GREEN = (46, 160, 67)
AMBER = (232, 163, 23)
RED = (204, 51, 51)


class Canvas:
    """An RGBA picture drawn at SS times its size and reduced when written."""

    def __init__(self, width, height, fill=(0, 0, 0, 0)):
        self.w, self.h = width, height
        self.W, self.H = width * SS, height * SS
        self.px = [list(fill) for _ in range(self.W * self.H)]

    def put(self, x, y, color, alpha=1.0):
        if 0 <= x < self.W and 0 <= y < self.H:
            p = self.px[y * self.W + x]
            a = alpha * (color[3] / 255.0 if len(color) > 3 else 1.0)
            for i in range(3):
                p[i] = p[i] * (1 - a) + color[i] * a
            p[3] = p[3] + (255 - p[3]) * a

    def shape(self, inside, color, box=None):
        """Fills every sample point (in picture units) for which inside(x, y) holds."""
        x0, y0, x1, y1 = box or (0, 0, self.w, self.h)
        for sy in range(max(0, int(y0 * SS)), min(self.H, int(math.ceil(y1 * SS)))):
            for sx in range(max(0, int(x0 * SS)), min(self.W, int(math.ceil(x1 * SS)))):
                if inside((sx + 0.5) / SS, (sy + 0.5) / SS):
                    self.put(sx, sy, color)

    def gradient(self, top, bottom, box=None, horizontal=False):
        x0, y0, x1, y1 = box or (0, 0, self.w, self.h)
        for sy in range(int(y0 * SS), int(y1 * SS)):
            for sx in range(int(x0 * SS), int(x1 * SS)):
                t = (sx - x0 * SS) / max(1, (x1 - x0) * SS - 1) if horizontal else (sy - y0 * SS) / max(1, (y1 - y0) * SS - 1)
                self.put(sx, sy, tuple(top[i] + (bottom[i] - top[i]) * t for i in range(len(top))))

    def rounded(self, x0, y0, x1, y1, r, color):
        def inside(x, y):
            cx = min(max(x, x0 + r), x1 - r)
            cy = min(max(y, y0 + r), y1 - r)
            return x0 <= x <= x1 and y0 <= y <= y1 and (x - cx) ** 2 + (y - cy) ** 2 <= r * r
        self.shape(inside, color, (x0, y0, x1, y1))

    def circle(self, cx, cy, r, color, ring=None):
        def inside(x, y):
            d = math.hypot(x - cx, y - cy)
            return d <= r and (ring is None or d >= r - ring)
        self.shape(inside, color, (cx - r, cy - r, cx + r, cy + r))

    def line(self, points, width, color):
        def near(x, y):
            for (ax, ay), (bx, by) in zip(points, points[1:]):
                dx, dy = bx - ax, by - ay
                t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
                if math.hypot(x - ax - t * dx, y - ay - t * dy) <= width / 2:
                    return True
            return False
        xs = [p[0] for p in points]
        ys = [p[1] for p in points]
        self.shape(near, color, (min(xs) - width, min(ys) - width, max(xs) + width, max(ys) + width))

    def polygon(self, points, color):
        def inside(x, y):
            odd = False
            for (ax, ay), (bx, by) in zip(points, points[1:] + points[:1]):
                if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
                    odd = not odd
            return odd
        xs = [p[0] for p in points]
        ys = [p[1] for p in points]
        self.shape(inside, color, (min(xs), min(ys), max(xs), max(ys)))

    def text(self, x, y, text, scale, color):
        """Writes text with the 5x7 font, each font pixel scale picture pixels wide."""
        for ch in text.upper():
            rows = FONT[ch].split()
            for ry, row in enumerate(rows):
                for rx, bit in enumerate(row):
                    if bit == "1":
                        self.shape(lambda px, py: True, color,
                                   (x + rx * scale, y + ry * scale, x + (rx + 1) * scale, y + (ry + 1) * scale))
            x += 6 * scale

    def png(self):
        rows = []
        for y in range(self.h):
            row = bytearray([0])
            for x in range(self.w):
                acc = [0.0] * 4
                for sy in range(SS):
                    for sx in range(SS):
                        p = self.px[(y * SS + sy) * self.W + x * SS + sx]
                        a = p[3] / 255.0
                        for i in range(3):
                            acc[i] += p[i] * a
                        acc[3] += p[3]
                n = SS * SS
                alpha = acc[3] / n
                scale = 255.0 / acc[3] if acc[3] else 0.0
                row += bytes(int(round(min(255, acc[i] * scale))) for i in range(3)) + bytes([int(round(alpha))])
            rows.append(bytes(row))

        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

        header = struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b""))


def shredder(c, x, y, s):
    """A shredder: a sheet going into a slot, strips coming out."""
    c.rounded(x + 0.25 * s, y, x + 0.75 * s, y + 0.45 * s, 0.03 * s, WHITE + (255,))
    for i in range(3):
        c.line([(x + 0.32 * s, y + (0.1 + 0.1 * i) * s), (x + 0.68 * s, y + (0.1 + 0.1 * i) * s)], 0.03 * s, GREY)
    c.rounded(x + 0.1 * s, y + 0.4 * s, x + 0.9 * s, y + 0.62 * s, 0.05 * s, NAVY)
    for i in range(6):
        sx = x + (0.27 + 0.09 * i) * s
        c.line([(sx, y + 0.66 * s), (sx + 0.02 * s * (-1) ** i, y + 0.95 * s)], 0.05 * s, WHITE)


def banner(title):
    c = Canvas(480, 64)
    c.gradient(NAVY, BLUE, horizontal=True)
    shredder(c, 14, 6, 52)
    scale = 3 if 80 + 18 * len(title) <= 472 else 2
    c.text(80, 32 - 3.5 * scale, title, scale, WHITE)
    return c


def magnifier():
    c = Canvas(48, 48)
    c.circle(20, 20, 15, WHITE + (230,))
    c.circle(20, 20, 15, NAVY, ring=4)
    c.line([(31, 31), (43, 43)], 7, NAVY)
    return c


def box(width, height, color):
    c = Canvas(width, height)
    c.rounded(0, 0, width, height, 8, tuple(int(v * 0.85) for v in color))
    c.rounded(1, 1, width - 1, height - 1, 7, color + (255,))
    return c


def disk():
    c = Canvas(64, 64)
    c.rounded(4, 14, 60, 50, 6, GREY)
    c.rounded(6, 16, 58, 48, 5, (220, 224, 230))
    c.circle(22, 32, 12, NAVY)
    c.circle(22, 32, 3, (220, 224, 230))
    c.circle(50, 42, 2.5, GREEN)
    return c


def recycle_bin():
    c = Canvas(64, 64)
    c.rounded(14, 8, 50, 14, 2, GREY)
    c.rounded(26, 3, 38, 10, 2, GREY)
    c.polygon([(16, 16), (48, 16), (44, 60), (20, 60)], (120, 130, 145))
    for x in (25, 32, 39):
        c.line([(x, 22), (x, 54)], 2.5, (200, 206, 214))
    return c


def symbol(kind, size):
    c = Canvas(size, size)
    h = size / 2
    color = {"ok": GREEN, "warn": AMBER, "fail": RED, "none": GREY, "run": BLUE}[kind]
    if kind == "warn":
        c.polygon([(h, size * 0.06), (size * 0.96, size * 0.92), (size * 0.04, size * 0.92)], color)
        c.line([(h, size * 0.34), (h, size * 0.62)], size * 0.1, WHITE)
        c.circle(h, size * 0.76, size * 0.06, WHITE)
        return c
    c.circle(h, h, h - 0.5, color)
    if kind == "ok":
        c.line([(size * 0.27, size * 0.52), (size * 0.44, size * 0.69), (size * 0.74, size * 0.34)], size * 0.11, WHITE)
    elif kind == "fail":
        c.line([(size * 0.32, size * 0.32), (size * 0.68, size * 0.68)], size * 0.11, WHITE)
        c.line([(size * 0.68, size * 0.32), (size * 0.32, size * 0.68)], size * 0.11, WHITE)
    elif kind == "run":
        c.polygon([(size * 0.38, size * 0.26), (size * 0.74, h), (size * 0.38, size * 0.74)], WHITE)
    else:
        c.circle(h, h, h * 0.45, (225, 228, 232))
    return c


def header_background():
    c = Canvas(600, 56)
    c.gradient(SKY, WHITE)
    c.line([(0, 55), (600, 55)], 1, BLUE)
    return c


def header_right():
    c = Canvas(140, 56)
    c.gradient(SKY + (0,), SKY + (255,), horizontal=True, box=(0, 0, 40, 56))
    c.gradient(SKY, WHITE, box=(40, 0, 140, 56))
    c.line([(0, 55), (140, 55)], 1, BLUE)
    shredder(c, 82, 4, 46)
    return c


def footer():
    c = Canvas(480, 40)
    c.gradient(WHITE + (0,), SKY + (255,))
    return c


def hourglass():
    c = Canvas(64, 64)
    c.rounded(14, 4, 50, 10, 2, NAVY)
    c.rounded(14, 54, 50, 60, 2, NAVY)
    c.polygon([(18, 10), (46, 10), (34, 32), (46, 54), (18, 54), (30, 32)], SKY + (255,))
    c.polygon([(22, 14), (42, 14), (32, 28)], AMBER)
    c.polygon([(32, 40), (42, 52), (22, 52)], AMBER)
    return c


LANGUAGE_BANNERS = {
    "enu": {"shred_files_and_folders": "Shred files and folders", "shred_free_space": "Wipe free disk space",
            "shred_recycle_bin": "Shred the trash"},
    "deu": {"shred_files_and_folders": "Dateien und Ordner schreddern", "shred_free_space": "Freien Speicher löschen",
            "shred_recycle_bin": "Papierkorb schreddern"},
}

SHARED = {
    "shred_magnifier": magnifier,
    "encryption_files_box": lambda: box(420, 96, SKY),
    "shredding_freediskspace_pic": disk,
    "shred_free_space_box": lambda: box(420, 150, SKY),
    "shredding_recycle_bin": recycle_bin,
    "blue_box_small": lambda: box(220, 64, (190, 214, 242)),
    "top_window_smooth_background": header_background,
    "top_window_smooth_right": header_right,
    "summary_botton_fading": footer,
    "summary_success": lambda: symbol("ok", 48),
    "summary_with_errors": lambda: symbol("warn", 48),
    "summary_failed": lambda: symbol("fail", 48),
    "progress_side": lambda: (lambda c: (shredder(c, 4, 4, 88), c)[1])(Canvas(96, 96)),
    "wait_side": hourglass,
    "row_not_chosen": lambda: symbol("none", 16),
    "row_done": lambda: symbol("ok", 16),
    "row_running": lambda: symbol("run", 16),
}


def write(path, canvas):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(canvas.png())


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "img")
    for language, banners in LANGUAGE_BANNERS.items():
        for name, title in banners.items():
            write(os.path.join(out, language, name + ".png"), banner(title))
    for name, draw in SHARED.items():
        write(os.path.join(out, "shared", name + ".png"), draw())


if __name__ == "__main__":
    main()
