#!/usr/bin/env python3
"""Draws the report's GIF images into img/ (standard library only): the status symbols in
two sizes, the arrow of trash rows and the title icon. Shapes are rendered with 4x4
supersampling and blended against white; pixels outside every shape are transparent."""
import math
import pathlib

WHITE = (255, 255, 255)
GREEN = (30, 142, 62)
RED = (217, 48, 37)
SLATE = (71, 85, 105)
BLUE = (37, 99, 235)
PAPER = (241, 245, 249)


def seg_dist(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - ax - t * dx, py - ay - t * dy)


def render(size, layers):
    """layers: list of (colour, inside(x, y) -> bool) in unit coordinates, later on top.
    Returns rows of (r, g, b, coverage)."""
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            acc = [0.0, 0.0, 0.0]
            cover = 0
            for sy in range(4):
                for sx in range(4):
                    u = (x + (sx + 0.5) / 4) / size
                    v = (y + (sy + 0.5) / 4) / size
                    colour = None
                    for c, inside in layers:
                        if inside(u, v):
                            colour = c
                    if colour is not None:
                        cover += 1
                        for i in range(3):
                            acc[i] += colour[i]
            if cover:
                row.append(tuple(round(acc[i] / cover) for i in range(3)) + (cover / 16,))
            else:
                row.append(None)
        rows.append(row)
    return rows


def circle(cx, cy, r):
    return lambda u, v: (u - cx) ** 2 + (v - cy) ** 2 <= r * r


def stroke(points, width):
    def inside(u, v):
        return any(seg_dist(u, v, *points[i], *points[i + 1]) <= width / 2 for i in range(len(points) - 1))
    return inside


def rect(x0, y0, x1, y1):
    return lambda u, v: x0 <= u <= x1 and y0 <= v <= y1


def quantise(pixels):
    """Blends partial coverage with white, then maps colours onto a palette of at most 255
    entries plus the transparent index 0."""
    def blend(p):
        r, g, b, a = p
        return tuple(round(c * a + 255 * (1 - a)) for c in (r, g, b))
    colours = {}
    indices = []
    for row in pixels:
        for p in row:
            if p is None:
                indices.append(0)
                continue
            c = tuple(min(255, (v // 8) * 8 + 4) if v < 252 else 255 for v in blend(p))
            if c not in colours:
                colours[c] = len(colours) + 1
            indices.append(colours[c])
    assert len(colours) <= 255, len(colours)
    palette = [(255, 255, 255)] + sorted(colours, key=colours.get)
    return palette, indices


def lzw(indices, min_size):
    clear, end = 1 << min_size, (1 << min_size) + 1
    out, bits, nbits = bytearray(), 0, 0

    def emit(code, size):
        nonlocal bits, nbits
        bits |= code << nbits
        nbits += size
        while nbits >= 8:
            out.append(bits & 0xFF)
            bits >>= 8
            nbits -= 8

    def fresh():
        return {(i,): i for i in range(clear)}, end + 1, min_size + 1

    table, next_code, size = fresh()
    emit(clear, size)
    word = ()
    for k in indices:
        candidate = word + (k,)
        if candidate in table:
            word = candidate
            continue
        emit(table[word], size)
        if next_code < 4096:
            table[candidate] = next_code
            next_code += 1
            if next_code > (1 << size) and size < 12:
                size += 1
        else:
            emit(clear, size)
            table, next_code, size = fresh()
        word = (k,)
    if word:
        emit(table[word], size)
    emit(end, size)
    if nbits:
        out.append(bits & 0xFF)
    return bytes(out)


def gif(width, height, palette, indices):
    depth = max(1, math.ceil(math.log2(max(2, len(palette)))))
    palette = palette + [(0, 0, 0)] * ((1 << depth) - len(palette))
    min_size = max(2, depth)
    data = lzw(indices, min_size)
    blocks = b"".join(bytes([len(data[i:i + 255])]) + data[i:i + 255] for i in range(0, len(data), 255))
    return (b"GIF89a" + width.to_bytes(2, "little") + height.to_bytes(2, "little")
            + bytes([0x80 | (depth - 1) << 4 | (depth - 1), 0, 0])
            + b"".join(bytes(c) for c in palette)
            + b"\x21\xF9\x04\x01\x00\x00\x00\x00"          # index 0 is transparent
            + b"\x2C\x00\x00\x00\x00" + width.to_bytes(2, "little") + height.to_bytes(2, "little") + b"\x00"
            + bytes([min_size]) + blocks + b"\x00\x3B")


def write(name, size, layers, height=None):
    pixels = render(size, layers)
    if height is not None:
        pixels = pixels[:height]
    height = len(pixels)
    palette, indices = quantise(pixels)
    path = pathlib.Path(__file__).with_name("img") / name
    path.parent.mkdir(exist_ok=True)
    path.write_bytes(gif(len(pixels[0]), height, palette, indices))


def success(size, width):
    return [(GREEN, circle(0.5, 0.5, 0.47)),
            (WHITE, stroke([(0.28, 0.52), (0.44, 0.68), (0.73, 0.35)], width))]


def failure(size, width):
    return [(RED, circle(0.5, 0.5, 0.47)),
            (WHITE, stroke([(0.32, 0.32), (0.68, 0.68)], width)),
            (WHITE, stroke([(0.68, 0.32), (0.32, 0.68)], width))]


write("symb_success.gif", 48, success(48, 0.11))
write("symb_failed.gif", 48, failure(48, 0.11))
write("symb_success_small.gif", 16, success(16, 0.16))
write("symb_failed_small.gif", 16, failure(16, 0.16))
# The arrow of trash rows: 13 x 12, pointing right.
write("arrow.gif", 13, [(SLATE, stroke([(0.12, 0.46), (0.84, 0.46)], 0.15)),
                        (SLATE, stroke([(0.55, 0.18), (0.86, 0.46), (0.55, 0.74)], 0.15))], height=12)
# The title icon: a sheet of paper cut into strips.
write("title_logfile.gif", 40, [
    (BLUE, rect(0.18, 0.08, 0.82, 0.52)),
    (PAPER, rect(0.24, 0.16, 0.76, 0.46)),
    (BLUE, rect(0.30, 0.22, 0.70, 0.26)),
    (BLUE, rect(0.30, 0.32, 0.62, 0.36)),
    (SLATE, rect(0.10, 0.52, 0.90, 0.62)),
] + [(BLUE, rect(0.20 + i * 0.12, 0.66, 0.26 + i * 0.12, 0.94 - (i % 2) * 0.08)) for i in range(6)])
