#!/usr/bin/python3
"""Checks an indexed PNG drawn in banks: every WxH tile's indices lie in one bank of K
entries (index // K), and with --reserve-zero none is colour 0 of its bank; with --entries
FIRST-LAST every index lies between the two (a machine's layer). Prints the tiles that break
this and exits 1 when there are any. Reads 8-bit indexed PNGs, as tinvar writes them, with
the standard library alone.

Usage: tile_banks.py PICTURE.png TILE_WIDTH TILE_HEIGHT K [--reserve-zero] [--entries A-B]"""
import struct
import sys
import zlib


def indices(path):
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    at, idat, width, height = 8, b"", 0, 0
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert (depth, colour, interlace) == (8, 3, 0), "not an 8-bit indexed PNG"
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    raw = zlib.decompress(idat)
    rows, previous = [], bytearray(width)
    for y in range(height):
        line = raw[y * (width + 1):(y + 1) * (width + 1)]
        kind, row = line[0], bytearray(line[1:])
        for x in range(width):
            left = row[x - 1] if x else 0
            up, corner = previous[x], previous[x - 1] if x else 0
            if kind == 1:
                row[x] = (row[x] + left) & 255
            elif kind == 2:
                row[x] = (row[x] + up) & 255
            elif kind == 3:
                row[x] = (row[x] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                row[x] = (row[x] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append(row)
        previous = row
    return width, height, rows


def main():
    path, tw, th, k = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
    reserve = "--reserve-zero" in sys.argv
    low, high = 0, 255
    if "--entries" in sys.argv:
        low, high = map(int, sys.argv[sys.argv.index("--entries") + 1].split("-"))
    width, height, rows = indices(path)
    bad = 0
    for ty in range(0, height, th):
        for tx in range(0, width, tw):
            tile = [rows[y][x] for y in range(ty, min(height, ty + th))
                    for x in range(tx, min(width, tx + tw))]
            if (len({i // k for i in tile}) != 1 or (reserve and any(i % k == 0 for i in tile))
                    or any(i < low or i > high for i in tile)):
                print(f"tile at {tx},{ty}: indices {sorted(set(tile))}")
                bad += 1
    sys.exit(1 if bad else 0)


if __name__ == "__main__":
    main()
