#!/usr/bin/env python3
"""Writes the program's Windows icon (an .ico of PNG images, 16 to 64 pixels): the
picture of data/rk77.svg, a band-level graph on a dark screen, drawn here point by
point so that the build needs no SVG renderer.

Usage: make_icon.py OUT.ico
"""
import struct
import sys
import zlib

# data/rk77.svg, in its 64 x 64 units.
BACKGROUND = ((2, 6, 62, 58), 4, (0x11, 0x11, 0x11))
GRID = [((10, 16), (56, 16)), ((10, 28), (56, 28)), ((10, 40), (56, 40))]
FRAME = (10, 12, 56, 50)
CURVE = [(12, 22), (18, 18), (24, 20), (30, 27), (36, 31), (42, 36), (48, 40), (54, 46)]


def segment_distance(p, a, b):
    (px, py), (ax, ay), (bx, by) = p, a, b
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return ((px - ax - t * dx) ** 2 + (py - ay - t * dy) ** 2) ** 0.5


def colour_at(x, y):
    """The colour (r, g, b, a) of the picture at a point of its 64 x 64 units."""
    (left, top, right, bottom), radius, fill = BACKGROUND
    cx = min(max(x, left + radius), right - radius)
    cy = min(max(y, top + radius), bottom - radius)
    if not (left <= x <= right and top <= y <= bottom) or ((x - cx) ** 2 + (y - cy) ** 2) > radius ** 2:
        return (0, 0, 0, 0)
    colour = fill
    for a, b in GRID:
        if segment_distance((x, y), a, b) <= 0.5:
            colour = (0x55, 0x55, 0x55)
    l, t, r, b = FRAME
    edges = [((l, t), (r, t)), ((r, t), (r, b)), ((r, b), (l, b)), ((l, b), (l, t))]
    if any(segment_distance((x, y), p, q) <= 1.0 for p, q in edges):
        colour = (0xcc, 0xcc, 0xcc)
    if any(segment_distance((x, y), p, q) <= 1.5 for p, q in zip(CURVE, CURVE[1:])):
        colour = (0xe8, 0xe8, 0xe8)
    return colour + (255,)


def png(size, samples=4):
    rows = []
    for row in range(size):
        line = bytearray([0])
        for col in range(size):
            total = [0, 0, 0, 0]
            for sy in range(samples):
                for sx in range(samples):
                    x = (col + (sx + 0.5) / samples) * 64 / size
                    y = (row + (sy + 0.5) / samples) * 64 / size
                    r, g, b, a = colour_at(x, y)
                    total = [total[0] + r * a, total[1] + g * a, total[2] + b * a, total[3] + a]
            alpha = total[3] / (samples * samples)
            if total[3]:
                line += bytes([round(total[0] / total[3]), round(total[1] / total[3]),
                               round(total[2] / total[3]), round(alpha)])
            else:
                line += bytes(4)
        rows.append(bytes(line))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(
            ">I", zlib.crc32(kind + data) & 0xffffffff)

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b""))


def main():
    sizes = [16, 24, 32, 48, 64]
    images = [png(size) for size in sizes]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, image in zip(sizes, images):
        out += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    with open(sys.argv[1], "wb") as f:
        f.write(out + b"".join(images))


if __name__ == "__main__":
    main()
