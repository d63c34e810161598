#!/usr/bin/env python3
"""tinvar's GBA tiles, map and palette loaded as a game loads them, on mGBA (the cases and
the comparison: machine_check.py).

Usage: gba_on_mgba.py TINVAR RETRO_FRAME CORE GCC OBJCOPY
"""

import os
import sys

sys.dont_write_bytecode = True  # no __pycache__ in the checkout
import machine_check  # noqa: E402
from machine_check import FULL, run, widened  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
ROM_SOURCES = [os.path.join(HERE, "gba", name) for name in ("crt0.s", "files.s", "main.c")]
# Options of the core that would change the colours or the frame we keep.
CORE_OPTIONS = ["mgba_skip_bios=ON", "mgba_color_correction=OFF", "mgba_interframe_blending=OFF",
                "mgba_frameskip=disabled"]
# mGBA hands over a frame in RGB565 with green as g << 1, or in XRGB8888 widened full range.
FRAME_TABLES = {
    "XRGB8888": [FULL] * 3,
    "RGB565": [[widened(k, 5) for k in range(32)], [widened(2 * k, 6) for k in range(32)],
               [widened(k, 5) for k in range(32)]],
    "0RGB1555": [[widened(k, 5) for k in range(32)]] * 3,
}


class Gba(machine_check.Machine):
    name = "gba"
    screen = (240, 160)
    hflip, vflip = 0x0400, 0x0800  # GBATEK, "LCD VRAM BG Screen Data Format"
    palette_shift, palette_mask = 12, 15

    def __init__(self, retro_frame, core, gcc, objcopy):
        self.retro_frame, self.core, self.gcc, self.objcopy = retro_frame, core, gcc, objcopy

    def build_rom(self, folder, size, scroll):
        elf = os.path.join(folder, "rom.elf")
        rom = os.path.join(folder, "rom.gba")
        # In the folder, where files.s finds the files tinvar wrote.
        run(self.gcc, "-mcpu=arm7tdmi", "-marm", "-O2", "-ffreestanding", "-nostdlib",
            "-fno-tree-loop-distribute-patterns", "-Wall", "-Wextra", "-Werror",
            "-DSCREEN_SIZE=%d" % size, "-DSCROLL_X=%d" % scroll[0], "-DSCROLL_Y=%d" % scroll[1],
            "-T", os.path.join(HERE, "gba", "rom.ld"), "-o", elf, *ROM_SOURCES, cwd=folder)
        run(self.objcopy, "-O", "binary", elf, rom)
        data = bytearray(open(rom, "rb").read())
        # The header's complement check over 0xA0-0xBC (GBATEK, "GBA Cartridge Header").
        check = 0
        for b in data[0xA0:0xBD]:
            check = (check - b) & 0xFF
        data[0xBD] = (check - 0x19) & 0xFF
        data += bytes(-len(data) % 4)
        open(rom, "wb").write(data)
        return rom

    def frame(self, folder, rom):
        return self.run_frame(folder, rom, self.retro_frame, self.core, CORE_OPTIONS,
                              FRAME_TABLES)


sys.exit(machine_check.run_cases(Gba(*sys.argv[2:6]), sys.argv[1]))
