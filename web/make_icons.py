#!/usr/bin/env python3
"""Draws the page's icons (a white "2" on an orange hexagon over blue) as PNG files.

Usage: make_icons.py OUTPUT_FOLDER. Writes icon-192.png, icon-512.png, icon-maskable-512.png and
apple-touch-icon.png (180). Shapes are distance fields, so every size is drawn smooth from the
same description; only the standard library is used.
"""
import math
import os
import struct
import sys
import zlib

BLUE_TOP = (70, 160, 255)
BLUE_BOTTOM = (30, 96, 220)
ORANGE = (255, 158, 40)
ORANGE_DARK = (226, 112, 20)
WHITE = (255, 255, 255)


def png(path, size, pixels):
    """Writes RGBA rows (bytes) as a PNG file."""
    raw = b"".join(b"\x00" + row for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def arc_distance(px, py, cx, cy, r, start, end):
    """Distance to the arc of radius r from angle start to end (radians, counter-clockwise, y up)."""
    a = math.atan2(py - cy, px - cx)
    span = (end - start) % (2 * math.pi)
    if (a - start) % (2 * math.pi) <= span:
        return abs(math.hypot(px - cx, py - cy) - r)
    ends = [(cx + r * math.cos(t), cy + r * math.sin(t)) for t in (start, end)]
    return min(math.hypot(px - x, py - y) for x, y in ends)


def hexagon_distance(px, py, r):
    """Signed distance to a flat-topped regular hexagon of circumradius r centred on the origin."""
    x, y = abs(px), abs(py)
    k = math.sqrt(3) / 2
    return max(x * k + y * 0.5, y) - r * k


def rounded_square_distance(px, py, half, radius):
    qx, qy = abs(px) - half + radius, abs(py) - half + radius
    return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - radius


def two_distance(px, py):
    """Distance to the centre line of the digit 2, in units where the digit is about 1 tall."""
    cx, cy, r = 0.0, 0.22, 0.24
    top = arc_distance(px, py, cx, cy, r, math.radians(-40), math.radians(165))
    ex, ey = cx + r * math.cos(math.radians(-40)), cy + r * math.sin(math.radians(-40))
    diagonal = segment_distance(px, py, ex, ey, -0.27, -0.42)
    base = segment_distance(px, py, -0.27, -0.42, 0.29, -0.42)
    return min(top, diagonal, base)


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def coverage(distance, pixel):
    """Antialiased inside-ness of a signed distance (negative inside), one pixel wide."""
    return max(0.0, min(1.0, 0.5 - distance / pixel))


def draw(size, maskable):
    pixel = 2.0 / size  # the icon spans -1..1
    # A maskable icon may be cut to a circle by the phone: everything important stays in the
    # middle 80%, and the background fills the whole square.
    scale = 0.62 if maskable else 0.78
    rows = []
    for j in range(size):
        row = bytearray()
        y = 1 - (j + 0.5) * pixel
        for i in range(size):
            x = (i + 0.5) * pixel - 1
            background = mix(BLUE_BOTTOM, BLUE_TOP, (y + 1) / 2)
            alpha = 1.0 if maskable else coverage(rounded_square_distance(x, y, 1.0, 0.36), pixel)
            hx, hy = x / scale, y / scale
            hexagon = coverage(hexagon_distance(hx, hy + 0.05, 0.98) * scale, pixel)
            face = coverage(hexagon_distance(hx, hy, 0.98) * scale, pixel)
            digit = coverage((two_distance(hx / 1.05, hy / 1.05) - 0.085) * scale * 1.05, pixel)
            color = mix(background, ORANGE_DARK, hexagon)
            color = mix(color, ORANGE, face)
            color = mix(color, WHITE, digit * face)
            row += bytes(int(round(c)) for c in color) + bytes([int(round(alpha * 255))])
        rows.append(bytes(row))
    return rows


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_icons.py OUTPUT_FOLDER")
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for name, size, maskable in (("icon-192.png", 192, False), ("icon-512.png", 512, False),
                                 ("icon-maskable-512.png", 512, True), ("apple-touch-icon.png", 180, True)):
        png(os.path.join(out, name), size, draw(size, maskable))


if __name__ == "__main__":
    main()
