#!/usr/bin/env python3
"""tinvar's GBA tiles, map and palette loaded as a game loads them, on mGBA.

Each case draws a picture, has `tinvar tiles --machine gba` write its files and the picture
as the machine should draw it, builds a ROM that loads the files into palette RAM and VRAM,
runs it in mGBA through retro_frame and compares the frame with that picture pixel for
pixel, both reduced to the machine's 5-bit levels. A control then changes one map cell's
flip or palette bits and must make the comparison fail, inside that cell only.

Usage: gba_on_mgba.py TINVAR RETRO_FRAME CORE GCC OBJCOPY
"""

import os
import random
import subprocess
import sys
import tempfile

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
ROM_SOURCES = [os.path.join(HERE, "gba", name) for name in ("crt0.s", "files.s", "main.c")]
SCREEN_W, SCREEN_H = 240, 160
CELL = 8
# Options of the core that would change the colours or the frame we keep.
CORE_OPTIONS = ["mgba_skip_bios=ON", "mgba_color_correction=OFF", "mgba_interframe_blending=OFF",
                "mgba_frameskip=disabled"]


def widened(value, bits):
    """A field widened to 8 bits as retro_frame writes it: its high bits repeated."""
    return (value << (8 - bits) | value >> (2 * bits - 8)) & 0xFF


# Each side's own table of the 32 levels of a channel, as 8-bit values. tinvar draws GBA
# colours full range (31 -> 255). mGBA hands over a frame in RGB565 with green as g << 1,
# or in XRGB8888 widened full range.
FULL = [round(k * 255 / 31) for k in range(32)]
FRAME_TABLES = {
    "XRGB8888": [FULL] * 3,
    "RGB565": [[widened(k, 5) for k in range(32)], [widened(2 * k, 6) for k in range(32)],
               [widened(k, 5) for k in range(32)]],
    "0RGB1555": [[widened(k, 5) for k in range(32)]] * 3,
}

tinvar, retro_frame, core, gcc, objcopy = sys.argv[1:6]
failures = []


def fail(message):
    print("FAIL:", message)
    failures.append(message)


def run(*command, cwd=None):
    done = subprocess.run(command, capture_output=True, text=True, cwd=cwd)
    if done.returncode != 0:
        raise RuntimeError("%s: status %d\n%s%s" % (" ".join(command), done.returncode,
                                                   done.stdout, done.stderr))
    return done.stdout


def level(value, table):
    """The 5-bit level nearest to an 8-bit value in a table, and how far it was from it."""
    best = min(range(32), key=lambda k: abs(table[k] - value))
    return best, abs(table[best] - value)


def levels(image, tables, where):
    rgb = image.convert("RGB")
    width, height = rgb.size
    pixels = rgb.load()
    out = {}
    worst = 0
    for y in range(height):
        for x in range(width):
            cell = []
            for v, table in zip(pixels[x, y], tables):
                k, off = level(v, table)
                worst = max(worst, off)
                cell.append(k)
            out[x, y] = tuple(cell)
    # Colours far from every level mean a colour correction or a blend: snapping them would
    # hide it.
    if worst > 2:
        fail("%s: a colour is %d off the nearest 5-bit level" % (where, worst))
    return out, (width, height)


# The map's cells: tinvar lays a map wider or taller than 32 cells as 32 x 32 screens of
# 2 KiB, row by row, which is the order BG0CNT's 64-cell sizes read them in.
def screens(map_w, map_h):
    return (map_w + 31) // 32, (map_h + 31) // 32


def cell_offset(map_w, map_h, cx, cy):
    sw, _ = screens(map_w, map_h)
    screen = (cy // 32) * sw + cx // 32
    return screen * 2048 + ((cy % 32) * 32 + cx % 32) * 2


def cell_word(map_bytes, map_w, map_h, cx, cy):
    at = cell_offset(map_w, map_h, cx, cy)
    return map_bytes[at] | map_bytes[at + 1] << 8


def build_rom(folder, map_bytes, size, scroll):
    with open(os.path.join(folder, "tiles.map"), "wb") as f:
        f.write(map_bytes)
    elf = os.path.join(folder, "rom.elf")
    rom = os.path.join(folder, "rom.gba")
    run(gcc, "-mcpu=arm7tdmi", "-marm", "-O2", "-ffreestanding", "-nostdlib",
        "-fno-tree-loop-distribute-patterns", "-Wall", "-Wextra", "-Werror",
        "-DSCREEN_SIZE=%d" % size, "-DSCROLL_X=%d" % scroll[0], "-DSCROLL_Y=%d" % scroll[1],
        "-T", os.path.join(HERE, "gba", "rom.ld"), "-o", elf, *ROM_SOURCES, cwd=folder)
    run(objcopy, "-O", "binary", elf, rom)
    data = bytearray(open(rom, "rb").read())
    # The header's complement check over 0xA0-0xBC (GBATEK, "GBA Cartridge Header").
    check = 0
    for b in data[0xA0:0xBD]:
        check = (check - b) & 0xFF
    data[0xBD] = (check - 0x19) & 0xFF
    data += bytes(-len(data) % 4)
    open(rom, "wb").write(data)
    return rom


def frame_of(folder, rom):
    out = os.path.join(folder, "frame.ppm")
    size, pixel_format = run(retro_frame, core, rom, "30", out, *CORE_OPTIONS).split()
    if pixel_format not in FRAME_TABLES:
        raise RuntimeError("retro_frame gave a frame of %s" % pixel_format)
    return Image.open(out), FRAME_TABLES[pixel_format]


def differences(frame, picture, scroll):
    """Pixels of the screen where the frame and the picture (scrolled) differ."""
    (shown, (fw, fh)), (drawn, (pw, ph)) = frame, picture
    if (fw, fh) != (SCREEN_W, SCREEN_H):
        fail("the frame is %d x %d, not %d x %d" % (fw, fh, SCREEN_W, SCREEN_H))
        return [], 0
    w, h = min(SCREEN_W, pw - scroll[0]), min(SCREEN_H, ph - scroll[1])
    found = []
    for y in range(h):
        for x in range(w):
            want = drawn[x + scroll[0], y + scroll[1]]
            if shown[x, y] != want:
                found.append((x + scroll[0], y + scroll[1], shown[x, y], want))
    return found, w * h


def case(name, picture, scroll=(0, 0), expect=None, control=None):
    """Runs one picture through tinvar and mGBA. `expect(map_words, tile_count)` checks that
    the files hold what the case is about; `control(map_words)` names a cell and the bits to
    toggle in it for the control."""
    with tempfile.TemporaryDirectory(prefix="tinvar-gba-") as folder:
        source = os.path.join(folder, "picture.png")
        drawn_png = os.path.join(folder, "drawn.png")
        picture.save(source)
        run(tinvar, "tiles", "--machine", "gba", "--tiles", os.path.join(folder, "tiles.chr"),
            "--map", os.path.join(folder, "tiles.map"), "--palette",
            os.path.join(folder, "tiles.pal"), "--picture", drawn_png, source)
        map_bytes = open(os.path.join(folder, "tiles.map"), "rb").read()
        tile_count = os.path.getsize(os.path.join(folder, "tiles.chr")) // 32
        pw, ph = picture.size
        map_w, map_h = (pw + CELL - 1) // CELL, (ph + CELL - 1) // CELL
        sw, sh = screens(map_w, map_h)
        if sw > 2 or sh > 2:
            raise RuntimeError("%s: the hardware shows at most 64 x 64 cells" % name)
        want_bytes = map_h * 64 if (sw, sh) == (1, 1) else sw * sh * 2048
        if len(map_bytes) != want_bytes:
            fail("%s: the map is %d bytes, not %d for %d x %d cells" %
                 (name, len(map_bytes), want_bytes, map_w, map_h))
            return
        size = {(1, 1): 0, (2, 1): 1, (1, 2): 2, (2, 2): 3}[sw, sh]
        words = {(cx, cy): cell_word(map_bytes, map_w, map_h, cx, cy)
                 for cy in range(map_h) for cx in range(map_w)}
        if expect is not None:
            problem = expect(words, tile_count)
            if problem:
                fail("%s: the files do not show what the case is about: %s" % (name, problem))
                return
        drawn = levels(Image.open(drawn_png), [FULL] * 3, name + " (tinvar's picture)")

        frame = levels(*frame_of(folder, build_rom(folder, map_bytes, size, scroll)),
                       name + " (mGBA's frame)")
        found, compared = differences(frame, drawn, scroll)
        if found:
            fail("%s: %d of %d pixels differ" % (name, len(found), compared))
            for x, y, shown, want in found[:12]:
                print("  pixel (%d, %d), cell (%d, %d) word %04x: mGBA %s, tinvar %s" %
                      (x, y, x // CELL, y // CELL, words[x // CELL, y // CELL], shown, want))
        else:
            print("ok: %s, %d pixels, %d tiles, map %d x %d" %
                  (name, compared, tile_count, map_w, map_h))

        if control is not None:
            (cx, cy), bits = control(words)
            changed = bytearray(map_bytes)
            at = cell_offset(map_w, map_h, cx, cy)
            changed[at] ^= bits & 0xFF
            changed[at + 1] ^= bits >> 8
            frame = levels(*frame_of(folder, build_rom(folder, bytes(changed), size, scroll)),
                           name + " (control frame)")
            found, _ = differences(frame, drawn, scroll)
            outside = [p for p in found if (p[0] // CELL, p[1] // CELL) != (cx, cy)]
            if not found:
                fail("%s control: cell (%d, %d) with bits %04x toggled still matches" %
                     (name, cx, cy, bits))
            elif outside:
                fail("%s control: %d pixels differ outside cell (%d, %d)" %
                     (name, len(outside), cx, cy))
            else:
                print("ok: %s control, cell (%d, %d) ^ %04x differs in %d pixels" %
                      (name, cx, cy, bits, len(found)))


def paint(image, x0, y0, rows, colours):
    for y, row in enumerate(rows):
        for x, ch in enumerate(row):
            image.putpixel((x0 + x, y0 + y), colours[ch])


# A pattern with no symmetry, and its mirrors: tinvar stores it once and flips it.
PATTERN = ["aaaaaaab",
           "a......b",
           "a.cc...b",
           "a.c....b",
           "a.ccc..b",
           "a.c....b",
           "a.c....b",
           "bbbbbbbb"]
H = [row[::-1] for row in PATTERN]
V = PATTERN[::-1]
HV = [row[::-1] for row in V]


def flips_picture():
    image = Image.new("RGB", (64, 32), (20, 40, 90))
    colours = {"a": (250, 200, 30), "b": (200, 30, 60), "c": (250, 250, 250), ".": (20, 40, 90)}
    for i, rows in enumerate([PATTERN, H, V, HV, HV, V, H, PATTERN]):
        paint(image, i * 8, 0, rows, colours)
        paint(image, (7 - i) * 8, 8 + 8 * (i % 3), rows, colours)
    return image


def expect_flips(words, tile_count):
    flips = {(w >> 10) & 3 for w in words.values()}
    if flips != {0, 1, 2, 3}:
        return "the map's flips are %s, not all four" % sorted(flips)
    if tile_count > 2:
        return "%d tiles, where the pattern, its mirrors and the ground need 2" % tile_count
    return None


def flip_control(words):
    # The first cell drawn h-flipped, v-flipped instead.
    cell = next(c for c in sorted(words, key=lambda c: (c[1], c[0]))
                if (words[c] >> 10) & 3 == 1)
    return cell, 0x0C00


def banks_picture():
    # Four blocks of ten colours each, stripes in every tile: more colours than one bank
    # holds, and no tile needs more than one.
    image = Image.new("RGB", (128, 64))
    hues = [(1, 0, 0), (0, 1, 0), (0, 0, 1), (1, 1, 0)]
    for y in range(64):
        for x in range(128):
            block = (x // 64) + 2 * (y // 32)
            r, g, b = hues[block]
            step = 40 + 20 * ((x + y // 8) % 10)
            image.putpixel((x, y), (r * step, g * step, b * step + 10 * (x // 8 % 2)))
    return image


def expect_banks(words, tile_count):
    palettes = {w >> 12 for w in words.values()}
    if len(palettes) < 3:
        return "the map names palettes %s only" % sorted(palettes)
    return None


def palette_control(words):
    cell = (1, 1)
    other = next(w >> 12 for w in words.values() if w >> 12 != words[cell] >> 12)
    return cell, ((words[cell] >> 12) ^ other) << 12


def noise_picture():
    # A whole screen of single pixels from eight colours: every tile differs, so there are
    # more of them than one character block holds (512).
    rng = random.Random(1)
    colours = [(0, 0, 0), (255, 255, 255), (255, 0, 0), (0, 255, 0), (0, 0, 255),
               (255, 255, 0), (0, 255, 255), (255, 0, 255)]
    image = Image.new("RGB", (SCREEN_W, SCREEN_H))
    image.putdata([colours[rng.randrange(8)] for _ in range(SCREEN_W * SCREEN_H)])
    return image


def expect_many(words, tile_count):
    if tile_count <= 512:
        return "%d tiles, not more than 512" % tile_count
    return None


def blocks_picture(width, height):
    # Blocks of 32 x 32 pixels, each its own colour, with an L in each tile: a screen drawn
    # in another's place, or a cell from the wrong row, shows.
    image = Image.new("RGB", (width, height))
    for y in range(height):
        for x in range(width):
            bx, by = x // 32, y // 32
            colour = (30 + 25 * bx, 60 + 40 * (by % 5), 200 - 20 * ((bx + by) % 8))
            if x % 8 == 1 or y % 8 == 6:
                colour = (255 - colour[0], 255 - colour[1], 128)
            image.putpixel((x, y), colour)
    return image


try:
    case("flipped tiles", flips_picture(), expect=expect_flips, control=flip_control)
    case("several banks", banks_picture(), expect=expect_banks, control=palette_control)
    case("more than 512 tiles on 240 x 160", noise_picture(), expect=expect_many,
         control=lambda words: ((10, 10), 0x0400))
    case("two screens wide", blocks_picture(320, 48), scroll=(80, 0),
         control=lambda words: ((35, 2), 0x1000))
    case("two screens tall", blocks_picture(48, 280), scroll=(0, 120),
         control=lambda words: ((2, 33), 0x1000))
    case("four screens", blocks_picture(304, 288), scroll=(64, 128),
         control=lambda words: ((33, 33), 0x0C00))
except RuntimeError as error:
    fail(str(error))

if failures:
    print("%d failures" % len(failures))
    sys.exit(1)
print("all cases match")
