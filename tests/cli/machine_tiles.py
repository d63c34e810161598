#!/usr/bin/python3
"""Decodes what `tinvar tiles` wrote for a machine's background, by the machine's hardware
layouts (not by the program's encoder), and checks that every pixel it draws is the entry
the --picture PNG holds there. Exits 1 naming the first pixel that differs.

Usage: machine_tiles.py MACHINE K PICTURE.png TILES MAP [ATTRIBUTES]
  K: colours a bank (the map's palette p draws entries p*K ... p*K+K-1)
       machine_tiles.py --draw snes COLUMNS ROWS TILES MAP PALETTE OUT.png
  draws the screen the SNES shows from its tiles, map and BGR555 palette words, as a PNG."""
import struct
import sys
import zlib

import tile_banks

DEPTH = {"snes": 4, "gba": 4, "gbc": 2, "md": 4, "pce": 4, "gg": 4}


def pixel(chr_bytes, machine, tile, x, y):
    depth = DEPTH[machine]
    at = tile * 8 * depth
    bit = lambda byte, plane: ((chr_bytes[at + byte] >> (7 - x)) & 1) << plane
    if machine in ("snes", "pce", "gbc"):  # rows of planes 0/1, then rows of planes 2/3
        return sum(bit(p * 16 + y * 2, 2 * p) | bit(p * 16 + y * 2 + 1, 2 * p + 1)
                   for p in range(depth // 2))
    if machine == "gg":  # each row's four planes in turn
        return sum(bit(y * 4 + p, p) for p in range(4))
    byte = chr_bytes[at + y * 4 + x // 2]
    low_first = machine == "gba"  # the GBA's left pixel is the low nibble, the Mega Drive's high
    return byte & 15 if (x % 2 == 0) == low_first else byte >> 4


def cell(map_bytes, attributes, machine, slot):
    if machine == "gbc":
        a = attributes[slot]
        return map_bytes[slot] + 256 * ((a >> 3) & 1), a & 7, (a >> 5) & 1, (a >> 6) & 1
    if machine == "md":
        w = map_bytes[2 * slot] << 8 | map_bytes[2 * slot + 1]
        return w & 0x7FF, (w >> 13) & 3, (w >> 11) & 1, (w >> 12) & 1
    w = map_bytes[2 * slot] | map_bytes[2 * slot + 1] << 8
    if machine == "snes":
        return w & 0x3FF, (w >> 10) & 7, (w >> 14) & 1, (w >> 15) & 1
    if machine == "gba":
        return w & 0x3FF, w >> 12, (w >> 10) & 1, (w >> 11) & 1
    if machine == "pce":
        return w & 0xFFF, w >> 12, 0, 0
    return w & 0x1FF, (w >> 11) & 1, (w >> 9) & 1, (w >> 10) & 1


def slot_of(machine, columns, rows, cx, cy):
    """Where the map holds cell (cx, cy): 32 x 32 screens on the SNES and GBA, rows 32 cells
    wide on the Game Boy Color and Game Gear, 32, 64 or 128 on the Mega Drive and PC Engine."""
    if machine in ("snes", "gba"):
        screens_across = (columns + 31) // 32
        if screens_across == 1 and rows <= 32:
            return cy * 32 + cx
        screen = (cy // 32) * screens_across + cx // 32
        return screen * 1024 + (cy % 32) * 32 + cx % 32
    if machine in ("gbc", "gg"):
        return cy * 32 + cx
    width = next(w for w in (32, 64, 128) if columns <= w)
    return cy * width + cx


def pce_video_memory(chr_bytes, map_bytes, columns, cell_rows):
    """The PC Engine's 64 KiB as a game loads it: the BAT at the start, as large as the VDC's
    smallest screen that holds the map (32, 64 or 128 cells across, 32 or 64 down), the tiles
    right past it, where a cell's pattern number (its word address / 16) names them."""
    bat_width = next(w for w in (32, 64, 128) if columns <= w)
    bat_height = next(h for h in (32, 64) if cell_rows <= h)
    tiles_at = bat_width * bat_height * 2
    vram = bytearray(65536)
    vram[:len(map_bytes)] = map_bytes
    vram[tiles_at:tiles_at + len(chr_bytes)] = chr_bytes
    return bytes(vram)


def draw():
    machine, columns, cell_rows = sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
    assert machine == "snes", "draws the SNES's screens only"
    chr_bytes, map_bytes, pal = (open(path, "rb").read() for path in sys.argv[5:8])
    words = [pal[2 * i] | pal[2 * i + 1] << 8 for i in range(len(pal) // 2)]
    level = lambda field: field * 255 // 31  # BGR555: red in the low five bits
    rgb = [(level(w & 31), level((w >> 5) & 31), level((w >> 10) & 31)) for w in words]
    raw = bytearray()
    for y in range(cell_rows * 8):
        raw.append(0)
        for x in range(columns * 8):
            tile, palette, h, v = cell(map_bytes, b"", machine,
                                       slot_of(machine, columns, cell_rows, x // 8, y // 8))
            value = pixel(chr_bytes, machine, tile, 7 - x % 8 if h else x % 8, 7 - y % 8 if v else y % 8)
            raw.extend(rgb[palette * 16 + value])
    chunk = lambda kind, body: (struct.pack(">I", len(body)) + kind + body +
                                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))
    header = struct.pack(">IIBBBBB", columns * 8, cell_rows * 8, 8, 2, 0, 0, 0)
    with open(sys.argv[8], "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                  chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))
    return 0


def main():
    if sys.argv[1] == "--draw":
        return draw()
    machine, k, picture = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    chr_bytes = open(sys.argv[4], "rb").read()
    map_bytes = open(sys.argv[5], "rb").read()
    attributes = open(sys.argv[6], "rb").read() if len(sys.argv) > 6 else b""
    width, height, rows = tile_banks.indices(picture)
    columns, cell_rows = (width + 7) // 8, (height + 7) // 8
    if machine == "pce":
        chr_bytes = pce_video_memory(chr_bytes, map_bytes, columns, cell_rows)
    for y in range(height):
        for x in range(width):
            tile, palette, h, v = cell(map_bytes, attributes, machine,
                                       slot_of(machine, columns, cell_rows, x // 8, y // 8))
            value = pixel(chr_bytes, machine, tile, 7 - x % 8 if h else x % 8,
                          7 - y % 8 if v else y % 8)
            if palette * k + value != rows[y][x]:
                print(f"{machine}: pixel {x}, {y} draws entry {palette * k + value}, "
                      f"the picture holds {rows[y][x]}")
                return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
