#!/usr/bin/env python3
"""Prints the bounding box of the inked (dark) pixels of a binary 8-bit PGM as
"left top right bottom pagewidth pageheight", or nothing when no pixel is inked."""
import sys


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


def main():
    width, height, pixels = read_pgm(sys.argv[1])
    rows = [y for y in range(height) if min(pixels[y * width:(y + 1) * width]) < 128]
    if not rows:
        return
    cols = [x for x in range(width) if min(pixels[x::width]) < 128]
    print(cols[0], rows[0], cols[-1], rows[-1], width, height)


main()
