#!/usr/bin/env python3
"""tinvar's SNES tiles, map and palette loaded as a game loads them, on bsnes-mercury (the
cases and the comparison: machine_check.py).

Usage: snes_on_bsnes.py TINVAR RETRO_FRAME CORE CA65 LD65
"""

import os
import sys

sys.dont_write_bytecode = True  # no __pycache__ in the checkout
import machine_check  # noqa: E402
from machine_check import FULL, run, widened  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
# bsnes-mercury widens its colours full range, in XRGB8888.
FRAME_TABLES = {
    "XRGB8888": [FULL] * 3,
    "RGB565": [[widened(k, 5) for k in range(32)], [widened(2 * k, 6) for k in range(32)],
               [widened(k, 5) for k in range(32)]],
    "0RGB1555": [[widened(k, 5) for k in range(32)]] * 3,
}


class Snes(machine_check.Machine):
    name = "snes"
    screen = (256, 224)
    frame_step = 2  # its frames are 512 wide, each pixel drawn twice
    hflip, vflip = 0x4000, 0x8000  # fullsnes, "SNES PPU Video Memory (VRAM)": BG map
    palette_shift, palette_mask = 10, 7

    def __init__(self, retro_frame, core, ca65, ld65):
        self.retro_frame, self.core, self.ca65, self.ld65 = retro_frame, core, ca65, ld65

    def build_rom(self, folder, size, scroll):
        obj = os.path.join(folder, "rom.o")
        rom = os.path.join(folder, "rom.sfc")
        # In the folder, where rom.s finds the files tinvar wrote.
        run(self.ca65, "--cpu", "65816", "-D", "SCREEN_SIZE=%d" % size,
            "-D", "SCROLL_X=%d" % scroll[0], "-D", "SCROLL_Y=%d" % scroll[1],
            "--bin-include-dir", folder, "-o", obj, os.path.join(HERE, "snes", "rom.s"),
            cwd=folder)
        run(self.ld65, "-C", os.path.join(HERE, "snes", "rom.cfg"), "-o", rom, obj, cwd=folder)
        data = bytearray(open(rom, "rb").read())
        # The internal header's checksum at $7FDE and its complement at $7FDC: the sum of
        # every byte, with the two as $FFFF and $0000 (so their bytes add what theirs will).
        data[0x7FDC:0x7FE0] = bytes([0xFF, 0xFF, 0x00, 0x00])
        total = sum(data) & 0xFFFF
        data[0x7FDC:0x7FE0] = (total ^ 0xFFFF).to_bytes(2, "little") + total.to_bytes(2, "little")
        open(rom, "wb").write(data)
        return rom

    def frame(self, folder, rom):
        return self.run_frame(folder, rom, self.retro_frame, self.core, [], FRAME_TABLES)


sys.exit(machine_check.run_cases(Snes(*sys.argv[2:6]), sys.argv[1]))
