#!/usr/bin/env python3
"""tinvar's PC Engine tiles, BAT and palette loaded as a game loads them, on Beetle PCE Fast
(the cases and the comparison: machine_check.py).

Usage: pce_on_beetle.py TINVAR RETRO_FRAME CORE CA65 LD65
"""

import os
import sys

from PIL import Image

sys.dont_write_bytecode = True  # no __pycache__ in the checkout
import machine_check  # noqa: E402
from machine_check import host_env, fail, levels, run, widened  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
# Every line the core renders, none cropped: its frame is 256 x 243, lines 0-241 of the
# VDC's and one black below them. The ROM's 224-line display (VPR $1702, VDW $00DF) starts
# at line 11; the lines above and below it show the overscan's colour, which the ROM sets.
CORE_OPTIONS = ["pce_initial_scanline=0", "pce_last_scanline=242"]
FRAME_SIZE = (256, 243)
DISPLAY_TOP = 11
BORDER_ROWS = list(range(0, DISPLAY_TOP)) + list(range(DISPLAY_TOP + 224, 242))
BORDER = (0, 255, 255)  # VCE entry $100 as the ROM sets it, $01C7

# The VCE's 3-bit fields: tinvar draws them full range (7 -> 255); the core widens them to
# k * 255 / 7 and hands the frame over in RGB565, which keeps their high 5 (green 6) bits.
PICTURE_LEVELS = [round(k * 255 / 7) for k in range(8)]
SHOWN = [k * 255 // 7 for k in range(8)]
FRAME_TABLES = {
    "XRGB8888": [SHOWN] * 3,
    "RGB565": [[widened(v >> 3, 5) for v in SHOWN], [widened(v >> 2, 6) for v in SHOWN],
               [widened(v >> 3, 5) for v in SHOWN]],
    "0RGB1555": [[widened(v >> 3, 5) for v in SHOWN]] * 3,
}
# MWR's screen size bits (pcedev, "HuC6270 VDC": MWR bits 4-6) for a BAT of W x H cells.
MWR_WIDTH = {32: 0x00, 64: 0x10, 128: 0x20}
MWR_HEIGHT = {32: 0x00, 64: 0x40}


class Pce(machine_check.Machine):
    name = "pce"
    screen = (256, 224)
    # A BAT word is `pppptttt tttttttt`: the palette, and the pattern's VRAM word address
    # / 16. No flips: tinvar stores a mirrored tile apart.
    hflip = vflip = None
    palette_shift, palette_mask = 12, 15
    picture_tables = [PICTURE_LEVELS] * 3

    def __init__(self, retro_frame, core, ca65, ld65):
        self.retro_frame, self.core, self.ca65, self.ld65 = retro_frame, core, ca65, ld65
        self.bat_width = None

    def read_map(self, folder, map_w, map_h):
        """The MWR value and the tiles' VRAM word, from the BAT's width and height, and the
        BAT's cells; tinvar writes the map's rows whole, as wide as the BAT."""
        map_bytes = open(os.path.join(folder, "tiles.map"), "rb").read()
        if map_h > 64 or map_w > 128:
            raise RuntimeError("the BAT holds at most 128 x 64 cells, not %d x %d" %
                               (map_w, map_h))
        width = len(map_bytes) // (2 * map_h)
        if width not in MWR_WIDTH or len(map_bytes) != width * map_h * 2 or width < map_w:
            return None, None, ("the map is %d bytes, not rows of 32, 64 or 128 cells for "
                                "%d x %d" % (len(map_bytes), map_w, map_h))
        wanted = min(w for w in MWR_WIDTH if w >= map_w)
        if width != wanted:
            return None, None, ("the map's rows are %d cells, where %d hold %d" %
                                (width, wanted, map_w))
        height = 32 if map_h <= 32 else 64
        self.bat_width = width
        words = {(cx, cy): map_bytes[(cy * width + cx) * 2] |
                 map_bytes[(cy * width + cx) * 2 + 1] << 8
                 for cy in range(map_h) for cx in range(map_w)}
        # The tiles lie past the BAT, the first of them named by its first cell.
        tile_word = width * height
        first = min(w & 0xFFF for w in words.values())
        if first * 16 != tile_word:
            return None, None, ("the map's first tile is %d (word 0x%x), not past a BAT of "
                                "%d x %d at 0x%x" % (first, first * 16, width, height, tile_word))
        return (MWR_WIDTH[width] | MWR_HEIGHT[height], tile_word), words, None

    def toggle(self, folder, map_w, map_h, cell, bits):
        machine_check.toggle_word(os.path.join(folder, "tiles.map"),
                                  (cell[1] * self.bat_width + cell[0]) * 2, bits)

    def scrolled_cases(self):
        first_palette = 1 << self.palette_shift
        return [("64 x 32 cells, scrolled to the right edge", (320, 48), (64, 0), (35, 2),
                 first_palette),
                ("32 x 64 cells, scrolled to the bottom edge", (48, 280), (0, 56), (2, 33),
                 first_palette),
                ("64 x 64 cells, scrolled to the far corner", (304, 288), (48, 64), (33, 33),
                 first_palette),
                ("128 x 32 cells, scrolled to the right edge", (1024, 64), (768, 0), (120, 4),
                 first_palette),
                ("128 x 64 cells, scrolled to the far corner", (1024, 512), (768, 288),
                 (100, 60), first_palette)]

    def build_rom(self, folder, size, scroll):
        mwr, tile_word = size
        obj = os.path.join(folder, "rom.o")
        rom = os.path.join(folder, "rom.pce")
        # In the folder, where rom.s finds the files tinvar wrote.
        run(self.ca65, "--cpu", "huc6280", "-D", "BAT_MWR=%d" % mwr,
            "-D", "TILE_WORD=%d" % tile_word, "-D", "SCROLL_X=%d" % scroll[0],
            "-D", "SCROLL_Y=%d" % scroll[1], "--bin-include-dir", folder, "-o", obj,
            os.path.join(HERE, "pce", "rom.s"), cwd=folder)
        run(self.ld65, "-C", os.path.join(HERE, "pce", "rom.cfg"), "-o", rom, obj, cwd=folder)
        return rom

    def frame(self, folder, rom):
        out = os.path.join(folder, "frame.ppm")
        size, pixel_format = run(self.retro_frame, self.core, rom, "30", out, *CORE_OPTIONS,
                                 env=host_env()).splitlines()[-1].split()
        if pixel_format not in FRAME_TABLES:
            raise RuntimeError("retro_frame gave a frame of %s" % pixel_format)
        image = Image.open(out).convert("RGB")
        if image.size != FRAME_SIZE:
            raise RuntimeError("the core's frame is %s, not %d x %d" % (size, *FRAME_SIZE))
        # The display is where we place it: the overscan's colour all round it.
        pixels = image.load()
        border = [(x, y) for y in BORDER_ROWS for x in range(FRAME_SIZE[0])
                  if pixels[x, y] != BORDER]
        if border:
            fail("the overscan is not the ROM's colour at %d pixels, the first %s: the "
                 "display is not at line %d" % (len(border), border[0], DISPLAY_TOP))
        display = image.crop((0, DISPLAY_TOP, 256, DISPLAY_TOP + 224))
        return levels(display, FRAME_TABLES[pixel_format], "Beetle PCE Fast's frame")


sys.exit(machine_check.run_cases(Pce(*sys.argv[2:6]), sys.argv[1]))
