#!/usr/bin/env python3
"""tinvar's Game Gear tiles, map and palette loaded as a game loads them, on mednafen under an
Xvfb of its own (the cases and the comparison: machine_check.py; the screenshot:
x_screenshot.py).

Usage: gg_on_mednafen.py TINVAR MEDNAFEN SDASZ80 SDLDZ80 MAKEBIN
"""

import os
import sys

from PIL import Image

sys.dont_write_bytecode = True  # no __pycache__ in the checkout
import machine_check  # noqa: E402
import x_screenshot  # noqa: E402
from machine_check import levels, run  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
# tinvar draws 4-bit fields full range (15 -> 255); so do mednafen's Game Gear snapshots
# (v * 17, which the greys case shows level by level).
FOUR_BITS = [k * 17 for k in range(16)]
# The LCD shows the 256 x 192 screen's window from cell (6, 3).
LCD_LEFT, LCD_TOP = 48, 24
NAME_TABLE_ROWS = 28


class GameGear(machine_check.Machine):
    name = "gg"
    screen = (160, 144)
    # SMS Power!, "VDP", name table: ---pcvhn nnnnnnnn, low byte first.
    hflip, vflip = 0x0200, 0x0400
    palette_shift, palette_mask = 11, 1
    many_tiles = 256  # past these, the tile number's ninth bit
    picture_tables = [FOUR_BITS] * 3

    def __init__(self, mednafen, sdasz80, sdldz80, makebin):
        self.mednafen = mednafen
        self.sdasz80, self.sdldz80, self.makebin = sdasz80, sdldz80, makebin

    def read_map(self, folder, map_w, map_h):
        if map_w > 32 or map_h > NAME_TABLE_ROWS:
            raise RuntimeError("the name table is 32 x 28 cells, not %d x %d" % (map_w, map_h))
        data = open(os.path.join(folder, "tiles.map"), "rb").read()
        # Rows of 32 cells, as the name table holds them; the picture's rows alone.
        want = 64 * map_h
        if len(data) != want:
            return None, None, ("the map is %d bytes, not %d for %d x %d cells" %
                                (len(data), want, map_w, map_h))
        words = {(cx, cy): data[(cy * 32 + cx) * 2] | data[(cy * 32 + cx) * 2 + 1] << 8
                 for cy in range(map_h) for cx in range(map_w)}
        return 0, words, None

    def toggle(self, folder, map_w, map_h, cell, bits):
        machine_check.toggle_word(os.path.join(folder, "tiles.map"),
                                  (cell[1] * 32 + cell[0]) * 2, bits)

    def scrolled_cases(self):
        first_palette = 1 << self.palette_shift
        return [("the whole 32 x 28 name table, scrolled to its far corner", (256, 224),
                 (96, 80), (28, 25), first_palette),
                ("24 x 20 cells, scrolled to their right and bottom edges", (192, 160),
                 (32, 16), (10, 10), self.hflip | self.vflip)]

    def build_rom(self, folder, size, scroll):
        rel = os.path.join(folder, "rom.rel")
        ihx = os.path.join(folder, "rom.ihx")
        rom = os.path.join(folder, "rom.gg")
        # The map's (x, y) at the LCD's top left: the horizontal scroll moves the screen
        # right, the vertical one moves it up, wrapping at the name table's 224 lines.
        with open(os.path.join(folder, "case.s"), "w") as f:
            f.write("HSCROLL = %d\nVSCROLL = %d\n" %
                    ((LCD_LEFT - scroll[0]) % 256, (scroll[1] - LCD_TOP) % (8 * NAME_TABLE_ROWS)))
        run(self.sdasz80, "-plosgff", "-I" + folder, "-o", rel,
            os.path.join(HERE, "gg", "rom.s"), cwd=folder)
        run(self.sdldz80, "-n", "-i", ihx, rel, cwd=folder)
        run(self.makebin, "-s", "32768", ihx, rom)
        data = bytearray(open(rom, "rb").read())
        # The header's checksum (SMS Power!, "ROM header"): the 16-bit sum of the bytes its
        # size code 0xC names, 0x0000-0x7FEF, low byte first at 0x7FFA.
        check = sum(data[:0x7FF0]) & 0xFFFF
        data[0x7FFA], data[0x7FFB] = check & 0xFF, check >> 8
        open(rom, "wb").write(data)
        return rom

    def frame(self, folder, rom):
        shown = os.path.join(folder, "shown.png")
        x_screenshot.mednafen_frame(self.mednafen, "gg", folder, rom).save(shown)
        return levels(Image.open(shown), [FOUR_BITS] * 3, "mednafen's screenshot")


def greys_picture():
    # Every 4-bit level as a grey, a tile each: one bank, and each level shown.
    image = Image.new("RGB", (128, 16))
    for x in range(128):
        for y in range(16):
            v = FOUR_BITS[x // 8 if y < 8 else 15 - x // 8]
            image.putpixel((x, y), (v, v, v))
    return image


machine = GameGear(*sys.argv[2:6])
machine_check.case(machine, sys.argv[1], "every level as a grey", greys_picture())
sys.exit(machine_check.run_cases(machine, sys.argv[1]))
