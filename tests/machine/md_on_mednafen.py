#!/usr/bin/env python3
"""tinvar's Mega Drive tiles, map and palette loaded as a game loads them, on mednafen under
an Xvfb of its own (the cases and the comparison: machine_check.py; the screenshot:
x_screenshot.py).

Usage: md_on_mednafen.py TINVAR MEDNAFEN M68K_GCC M68K_OBJCOPY
"""

import os
import sys

from PIL import Image

sys.dont_write_bytecode = True  # no __pycache__ in the checkout
import machine_check  # noqa: E402
import x_screenshot  # noqa: E402
from machine_check import levels, run  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
# tinvar draws the Mega Drive's 3-bit fields in the DAC's measured levels; mednafen's
# snapshots widen CRAM's nibble (the field and a 0 below it) full range, v * 34, which the
# greys case shows level by level.
MEASURED = [0, 52, 87, 116, 144, 172, 206, 255]
MEDNAFEN = [k * 34 for k in range(8)]
# The planes' sizes in cells (Plutiedev, "Planes"), in the order tinvar takes the first that
# holds the picture, and their codes in register 0x10.
PLANE_SIZES = [(32, 32), (64, 32), (32, 64), (128, 32), (64, 64), (32, 128)]
SIZE_CODE = {32: 0, 64: 1, 128: 3}


class MegaDrive(machine_check.Machine):
    name = "md"
    screen = (320, 224)  # H40, 28 cells tall
    # The plane's cell: pccvhnnn nnnnnnnn, high byte first.
    hflip, vflip = 0x0800, 0x1000
    palette_shift, palette_mask = 13, 3
    many_tiles = 1024  # past these, the tile number's eleventh bit
    picture_tables = [MEASURED] * 3

    def __init__(self, mednafen, gcc, objcopy):
        self.mednafen, self.gcc, self.objcopy = mednafen, gcc, objcopy
        self.plane_width = None

    def read_map(self, folder, map_w, map_h):
        held = next(((w, h) for w, h in PLANE_SIZES if map_w <= w and map_h <= h), None)
        if held is None:
            raise RuntimeError("no plane holds %d x %d cells" % (map_w, map_h))
        width, height = held
        data = open(os.path.join(folder, "tiles.map"), "rb").read()
        # Rows as wide as the plane, as VRAM holds them; the picture's rows alone.
        want = 2 * width * map_h
        if len(data) != want:
            return None, None, ("the map is %d bytes, not %d for %d x %d cells on a %d x %d "
                                "plane" % (len(data), want, map_w, map_h, width, height))
        self.plane_width = width
        words = {(cx, cy): data[(cy * width + cx) * 2] << 8 | data[(cy * width + cx) * 2 + 1]
                 for cy in range(map_h) for cx in range(map_w)}
        return SIZE_CODE[width] | SIZE_CODE[height] << 4, words, None

    def toggle(self, folder, map_w, map_h, cell, bits):
        path = os.path.join(folder, "tiles.map")
        changed = bytearray(open(path, "rb").read())
        at = (cell[1] * self.plane_width + cell[0]) * 2
        changed[at] ^= bits >> 8
        changed[at + 1] ^= bits & 0xFF
        with open(path, "wb") as f:
            f.write(changed)

    def scrolled_cases(self):
        first_palette = 1 << self.palette_shift
        return [("a plane 64 cells wide", (480, 224), (160, 0), (50, 10), first_palette),
                ("a plane 128 cells wide, scrolled to its far corner", (1024, 256), (704, 32),
                 (100, 20), self.hflip | self.vflip),
                ("a plane of 64 x 64 cells", (512, 512), (192, 288), (40, 50), first_palette),
                ("a plane 128 cells tall", (256, 1024), (0, 800), (10, 120), self.hflip)]

    def banks_picture(self):
        # The shared picture's shades fall on too few 3-bit levels: here four blocks of 12
        # colours each, distinct at 3 bits, so that no two blocks share a bank of 15.
        image = Image.new("RGB", (128, 64))
        for y in range(64):
            for x in range(128):
                block = (x // 64) + 2 * (y // 32)
                k = (x + y // 8) % 12
                fields = [MEASURED[k % 4 + 4 * (block & 1)], MEASURED[k // 4 + 4 * (block >> 1)],
                          MEASURED[7 - block]]
                image.putpixel((x, y), tuple(fields))
        return image

    def build_rom(self, folder, size, scroll):
        elf = os.path.join(folder, "rom.elf")
        rom = os.path.join(folder, "rom.md")
        # The plane moves right by its horizontal scroll and up by its vertical one.
        with open(os.path.join(folder, "case.s"), "w") as f:
            f.write(".set PLANE_SIZE, %d\n.set HSCROLL, %d\n.set VSCROLL, %d\n" %
                    (size, -scroll[0] & 0x3FF, scroll[1] & 0x3FF))
        run(self.gcc, "-m68000", "-nostdlib", "-static", "-Wl,--build-id=none",
            "-Wa,-I" + folder, "-T", os.path.join(HERE, "md", "rom.ld"), "-o", elf,
            os.path.join(HERE, "md", "rom.s"), cwd=folder)
        run(self.objcopy, "-O", "binary", elf, rom)
        data = bytearray(open(rom, "rb").read())
        if len(data) % 2:
            data.append(0)
        # The header's checksum: the sum of the big-endian words from 0x200 on.
        check = sum(data[k] << 8 | data[k + 1] for k in range(0x200, len(data), 2)) & 0xFFFF
        data[0x18E], data[0x18F] = check >> 8, check & 0xFF
        open(rom, "wb").write(data)
        return rom

    def frame(self, folder, rom):
        shown = os.path.join(folder, "shown.png")
        x_screenshot.mednafen_frame(self.mednafen, "md", folder, rom).save(shown)
        return levels(Image.open(shown), [MEDNAFEN] * 3, "mednafen's screenshot")


def greys_picture():
    # Every 3-bit level as a grey, a tile each, forwards and backwards: one bank.
    image = Image.new("RGB", (64, 16))
    for x in range(64):
        for y in range(16):
            v = MEASURED[x // 8 if y < 8 else 7 - x // 8]
            image.putpixel((x, y), (v, v, v))
    return image


machine = MegaDrive(*sys.argv[2:5])
machine_check.case(machine, sys.argv[1], "every level as a grey", greys_picture())
sys.exit(machine_check.run_cases(machine, sys.argv[1]))
