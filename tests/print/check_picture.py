#!/usr/bin/env python3
"""Checks a printed page against the screen it was printed from.

Usage: check_picture.py SCREEN.png PAGE.pgm

SCREEN.png is a 640 x 200 shot of the program (lit pixels light, the rest black);
PAGE.pgm the printed page rasterized by pdftoppm (-gray). The inked part of the page
must be the screen's lit pixels, pixel for pixel, at the 4:3 shape of the display
(each screen pixel 2.4 times as tall as wide), in any quarter turn (a landscape page
on portrait paper comes back turned). Prints the figures; exits 1 when they are off.
"""
import struct
import sys
import zlib

SCREEN_W, SCREEN_H = 640, 200
PIXEL_ASPECT = (4 / SCREEN_W) / (3 / SCREEN_H)  # width of a screen pixel over its height
ASPECT_TOLERANCE = 0.02
MISMATCH_LIMIT = 0.005


def read_pgm(path):
    data = open(path, "rb").read()
    fields, at = [], 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        if data[at:at + 1] == b"#":
            at = data.index(b"\n", at) + 1
            continue
        start = at
        while not data[at:at + 1].isspace():
            at += 1
        fields.append(data[start:at])
    if fields[0] != b"P5" or int(fields[3]) != 255:
        raise SystemExit(f"{path}: not an 8-bit binary PGM")
    width, height = int(fields[1]), int(fields[2])
    return width, height, data[at + 1:at + 1 + width * height]


def read_gray_png(path):
    """An 8-bit grey, non-interlaced PNG, as the program's shots are."""
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise SystemExit(f"{path}: not a PNG")
    at, idat, width, height = 8, b"", 0, 0
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour != 0 or interlace != 0:
                raise SystemExit(f"{path}: not an 8-bit grey PNG")
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    raw, rows, previous = zlib.decompress(idat), [], bytearray(width)
    for y in range(height):
        line = raw[y * (width + 1):(y + 1) * (width + 1)]
        kind, row = line[0], bytearray(line[1:])
        for x in range(width):
            left = row[x - 1] if x else 0
            up, corner = previous[x], previous[x - 1] if x else 0
            if kind == 1:
                row[x] = (row[x] + left) & 0xFF
            elif kind == 2:
                row[x] = (row[x] + up) & 0xFF
            elif kind == 3:
                row[x] = (row[x] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                pred = left if pa <= pb and pa <= pc else (up if pb <= pc else corner)
                row[x] = (row[x] + pred) & 0xFF
        rows.append(bytes(row))
        previous = row
    return width, height, b"".join(rows)


def box(width, height, marked):
    """Bounding box (left, top, right, bottom) of the marked pixels, or None."""
    xs, ys = set(), set()
    for y in range(height):
        for x in range(width):
            if marked(x, y):
                xs.add(x)
                ys.add(y)
    if not xs:
        return None
    return min(xs), min(ys), max(xs), max(ys)


def main():
    sw, sh, shot = read_gray_png(sys.argv[1])
    pw, ph, page = read_pgm(sys.argv[2])
    if (sw, sh) != (SCREEN_W, SCREEN_H):
        raise SystemExit(f"{sys.argv[1]}: {sw} x {sh}, not a screen shot")
    lit = lambda x, y: shot[y * sw + x] >= 64
    ink = lambda x, y: page[y * pw + x] < 128

    screen_box = box(sw, sh, lit)
    page_box = box(pw, ph, ink)
    if not screen_box or not page_box:
        raise SystemExit("FAIL: nothing lit on the screen or nothing inked on the page")
    sx0, sy0, sx1, sy1 = screen_box
    px0, py0, px1, py1 = page_box
    cols, rows = sx1 - sx0 + 1, sy1 - sy0 + 1
    ink_w, ink_h = px1 - px0 + 1, py1 - py0 + 1

    # Each quarter turn maps a screen pixel's centre, as fractions (u, v) of the
    # screen box, into the page box.
    turns = {
        0: lambda u, v: (u, v),
        90: lambda u, v: (1 - v, u),
        180: lambda u, v: (1 - u, 1 - v),
        270: lambda u, v: (v, 1 - u),
    }
    best = None
    for turn, place in turns.items():
        wide, tall = (ink_w, ink_h) if turn in (0, 180) else (ink_h, ink_w)
        aspect = (wide / cols) / (tall / rows) / PIXEL_ASPECT
        wrong = 0
        for y in range(sy0, sy1 + 1):
            for x in range(sx0, sx1 + 1):
                fx, fy = place((x - sx0 + 0.5) / cols, (y - sy0 + 0.5) / rows)
                qx = min(px1, px0 + int(fx * ink_w))
                qy = min(py1, py0 + int(fy * ink_h))
                wrong += lit(x, y) != ink(qx, qy)
        share = wrong / (cols * rows)
        if best is None or share < best[2]:
            best = (turn, aspect, share)
    turn, aspect, share = best
    print(f"page {pw} x {ph}, picture {ink_w} x {ink_h} turned {turn}, "
          f"shape {aspect:.4f} of 4:3, {share * 100:.3f}% of pixels differ")
    if abs(aspect - 1) > ASPECT_TOLERANCE:
        raise SystemExit("FAIL: the picture is not at the 4:3 shape of the screen")
    if share > MISMATCH_LIMIT:
        raise SystemExit("FAIL: the picture is not the screen pixel for pixel")


main()
