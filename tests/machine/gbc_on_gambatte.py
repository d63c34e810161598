#!/usr/bin/env python3
"""tinvar's Game Boy Color tiles, map, attributes and palette loaded as a game loads them, on
Gambatte or on mGBA's Game Boy core (the cases and the comparison: machine_check.py).

Usage: gbc_on_gambatte.py TINVAR RETRO_FRAME CORE SDASGB SDLDGB MAKEBIN
"""

import os
import sys

sys.dont_write_bytecode = True  # no __pycache__ in the checkout
import machine_check  # noqa: E402
from machine_check import FULL, run, widened  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
# Options of each core that would change the colours or the frame we keep, by its file.
CORE_OPTIONS = {
    "gambatte_libretro.so": ["gambatte_gbc_color_correction=disabled",
                             "gambatte_gb_colorization=disabled", "gambatte_gb_hwmode=Auto"],
    "mgba_libretro.so": ["mgba_gb_model=Game Boy Color", "mgba_use_bios=OFF",
                         "mgba_skip_bios=ON", "mgba_sgb_borders=OFF",
                         "mgba_color_correction=OFF", "mgba_interframe_blending=OFF",
                         "mgba_frameskip=disabled"],
}
# Both hand over a frame in RGB565 with green as g << 1, or in XRGB8888 widened full range.
FRAME_TABLES = {
    "XRGB8888": [FULL] * 3,
    "RGB565": [[widened(k, 5) for k in range(32)], [widened(2 * k, 6) for k in range(32)],
               [widened(k, 5) for k in range(32)]],
    "0RGB1555": [[widened(k, 5) for k in range(32)]] * 3,
}
MAP_SIDE = 32  # the Game Boy Color's one map size, in cells


class Gbc(machine_check.Machine):
    name = "gbc"
    screen = (160, 144)
    # Pan Docs, "BG Map Attributes": a cell is its tile number in VRAM bank 0 and its
    # attribute byte in bank 1 (priority 7, y flip 6, x flip 5, VRAM bank 3, palette 0-2).
    # Here a cell's word is the attribute byte above the tile number.
    hflip, vflip = 0x2000, 0x4000
    palette_shift, palette_mask = 8, 7
    tile_bytes = 16  # 2 bitplanes
    many_tiles = 256  # past these, tiles come from VRAM bank 1

    def __init__(self, retro_frame, core, sdasgb, sdldgb, makebin):
        self.retro_frame, self.core = retro_frame, core
        self.sdasgb, self.sdldgb, self.makebin = sdasgb, sdldgb, makebin
        self.options = CORE_OPTIONS[os.path.basename(core)]

    def file_options(self, folder):
        return super().file_options(folder) + ["--attributes", os.path.join(folder, "tiles.atr")]

    def read_map(self, folder, map_w, map_h):
        if map_w > MAP_SIDE or map_h > MAP_SIDE:
            raise RuntimeError("the hardware shows at most 32 x 32 cells, not %d x %d" %
                               (map_w, map_h))
        tiles = open(os.path.join(folder, "tiles.map"), "rb").read()
        attributes = open(os.path.join(folder, "tiles.atr"), "rb").read()
        # Rows of 32 cells, as the hardware reads them.
        want = MAP_SIDE * map_h
        if len(tiles) != want or len(attributes) != want:
            return None, None, ("the map is %d bytes and the attributes %d, not %d for "
                                "%d x %d cells" % (len(tiles), len(attributes), want,
                                                   map_w, map_h))
        words = {(cx, cy): attributes[cy * MAP_SIDE + cx] << 8 | tiles[cy * MAP_SIDE + cx]
                 for cy in range(map_h) for cx in range(map_w)}
        return 0, words, None

    def toggle(self, folder, map_w, map_h, cell, bits):
        at = cell[1] * MAP_SIDE + cell[0]
        for name, value in (("tiles.map", bits & 0xFF), ("tiles.atr", bits >> 8)):
            path = os.path.join(folder, name)
            changed = bytearray(open(path, "rb").read())
            changed[at] ^= value
            with open(path, "wb") as f:
                f.write(changed)

    def scrolled_cases(self):
        first_palette = 1 << self.palette_shift
        return [("the whole 32 x 32 map, scrolled to its far corner", (256, 256), (96, 112),
                 (28, 30), first_palette),
                ("28 x 25 cells, scrolled to their right and bottom edges", (224, 200),
                 (64, 56), (20, 20), self.hflip | self.vflip)]

    def build_rom(self, folder, size, scroll):
        rel = os.path.join(folder, "rom.rel")
        ihx = os.path.join(folder, "rom.ihx")
        rom = os.path.join(folder, "rom.gbc")
        with open(os.path.join(folder, "case.s"), "w") as f:
            f.write("SCROLL_X = %d\nSCROLL_Y = %d\n" % scroll)
        # In the folder, where rom.s finds case.s and the files tinvar wrote.
        run(self.sdasgb, "-plosgff", "-I" + folder, "-o", rel,
            os.path.join(HERE, "gbc", "rom.s"), cwd=folder)
        run(self.sdldgb, "-n", "-i", ihx, rel, cwd=folder)
        run(self.makebin, "-s", "32768", ihx, rom)
        data = bytearray(open(rom, "rb").read())
        # The header checksum over 0x134-0x14C (Pan Docs, "The Cartridge Header"), which the
        # boot ROM checks.
        check = 0
        for b in data[0x134:0x14D]:
            check = (check - b - 1) & 0xFF
        data[0x14D] = check
        open(rom, "wb").write(data)
        return rom

    def frame(self, folder, rom):
        return self.run_frame(folder, rom, self.retro_frame, self.core, self.options,
                              FRAME_TABLES)


sys.exit(machine_check.run_cases(Gbc(*sys.argv[2:7]), sys.argv[1]))
