"""What the machine tests share: a picture through `tinvar tiles`, a ROM of the machine's
own that loads the files, the emulator's frame, and the comparison.

Each case draws a picture, has `tinvar tiles --machine M` write its files and the picture as
the machine should draw it, builds a ROM that loads the files as a game does, runs it in the
emulator through retro_frame and compares the frame with that picture pixel for pixel, both
reduced to the machine's levels by each side's own table. A control then changes one
map cell's flip or palette bits and must make the comparison fail, inside that cell only.
"""

import os
import random
import subprocess
import tempfile

from PIL import Image

CELL = 8
failures = []


def fail(message):
    print("FAIL:", message)
    failures.append(message)


def run(*command, cwd=None, env=None):
    done = subprocess.run(command, capture_output=True, text=True, cwd=cwd, env=env)
    if done.returncode != 0:
        raise RuntimeError("%s: status %d\n%s%s" % (" ".join(command), done.returncode,
                                                   done.stdout, done.stderr))
    return done.stdout


def toggle_word(path, at, bits):
    """Flips bits of the little-endian word at byte at of the file: one map cell's control."""
    changed = bytearray(open(path, "rb").read())
    changed[at] ^= bits & 0xFF
    changed[at + 1] ^= bits >> 8
    with open(path, "wb") as f:
        f.write(changed)


def host_env():
    """The environment retro_frame runs a core in. On the sanitizer build the host carries
    AddressSanitizer into the core's code too, and Debian's Beetle PCE Fast frees with free()
    what it takes with new[] and keeps a buffer to the end: those are the core's, not ours, so
    that one check is off and the cores' leaks are left out (cores.supp)."""
    env = dict(os.environ)
    env["ASAN_OPTIONS"] = ":".join(
        part for part in (env.get("ASAN_OPTIONS", ""), "alloc_dealloc_mismatch=0") if part)
    here = os.path.dirname(os.path.abspath(__file__))
    env["LSAN_OPTIONS"] = ":".join(
        part for part in (env.get("LSAN_OPTIONS", ""),
                          "suppressions=" + os.path.join(here, "cores.supp")) if part)
    return env


def widened(value, bits):
    """A field widened to 8 bits as retro_frame writes it: its high bits repeated."""
    return (value << (8 - bits) | value >> (2 * bits - 8)) & 0xFF


# tinvar draws these machines' colours full range (31 -> 255).
FULL = [round(k * 255 / 31) for k in range(32)]


def level(value, table):
    """The level nearest to an 8-bit value in a table, and how far it was from it."""
    best = min(range(len(table)), key=lambda k: abs(table[k] - value))
    return best, abs(table[best] - value)


def levels(image, tables, where, step=1):
    """The picture's pixels as the machine's levels (the tables' indices). `step` 2 takes a
    frame whose every pixel is drawn twice across, and checks that the two agree."""
    rgb = image.convert("RGB")
    width, height = rgb.size
    pixels = rgb.load()
    out = {}
    worst = 0
    twice = []
    for y in range(height):
        for x in range(0, width, step):
            if step == 2 and pixels[x, y] != pixels[x + 1, y]:
                twice.append((x, y))
            cell = []
            for v, table in zip(pixels[x, y], tables):
                k, off = level(v, table)
                worst = max(worst, off)
                cell.append(k)
            out[x // step, y] = tuple(cell)
    # Colours far from every level mean a colour correction or a blend: snapping them would
    # hide it.
    if worst > 2:
        fail("%s: a colour is %d off the nearest level" % (where, worst))
    if twice:
        fail("%s: %d pixels are not drawn twice, the first at %s" % (where, len(twice), twice[0]))
    return out, (width // step, height)


# The map's cells: tinvar lays a map wider or taller than 32 cells as 32 x 32 screens of
# 2 KiB, row by row, which is the order both machines' 64-cell sizes read them in.
def screens(map_w, map_h):
    return (map_w + 31) // 32, (map_h + 31) // 32


def cell_offset(map_w, map_h, cx, cy):
    sw, _ = screens(map_w, map_h)
    screen = (cy // 32) * sw + cx // 32
    return screen * 2048 + ((cy % 32) * 32 + cx % 32) * 2


def cell_word(map_bytes, map_w, map_h, cx, cy):
    at = cell_offset(map_w, map_h, cx, cy)
    return map_bytes[at] | map_bytes[at + 1] << 8


class Machine:
    """What a machine's test sets: its name for tinvar, its screen, its map word's bits, how
    to build its ROM and how to read its emulator's frame. The map's own methods are those of
    a map of 16-bit words in 32 x 32 screens."""

    name = None
    screen = None  # (width, height)
    hflip = vflip = None  # the map word's flip bits
    palette_shift = palette_mask = None  # the map word's palette number
    frame_step = 1
    picture_tables = [FULL] * 3  # the levels tinvar's --picture draws the machine's fields in
    tile_bytes = 32  # a tile of 4 bits a pixel
    many_tiles = 512  # more tiles than this on a screen use the map's highest tile bits

    def file_options(self, folder):
        """tinvar's options that write the files the ROM loads."""
        return ["--tiles", os.path.join(folder, "tiles.chr"), "--map",
                os.path.join(folder, "tiles.map"), "--palette", os.path.join(folder, "tiles.pal")]

    def read_map(self, folder, map_w, map_h):
        """The BG size for build_rom and the map's cells as words, or a problem with the
        map's length."""
        map_bytes = open(os.path.join(folder, "tiles.map"), "rb").read()
        sw, sh = screens(map_w, map_h)
        if sw > 2 or sh > 2:
            raise RuntimeError("the hardware shows at most 64 x 64 cells, not %d x %d" %
                               (map_w, map_h))
        want_bytes = map_h * 64 if (sw, sh) == (1, 1) else sw * sh * 2048
        if len(map_bytes) != want_bytes:
            return None, None, ("the map is %d bytes, not %d for %d x %d cells" %
                                (len(map_bytes), want_bytes, map_w, map_h))
        size = {(1, 1): 0, (2, 1): 1, (1, 2): 2, (2, 2): 3}[sw, sh]
        words = {(cx, cy): cell_word(map_bytes, map_w, map_h, cx, cy)
                 for cy in range(map_h) for cx in range(map_w)}
        return size, words, None

    def toggle(self, folder, map_w, map_h, cell, bits):
        """Toggles `bits` of one cell's word in the files."""
        toggle_word(os.path.join(folder, "tiles.map"), cell_offset(map_w, map_h, *cell), bits)

    def scrolled_cases(self):
        """Pictures larger than the screen: (name, size, scroll, control cell, its bits)."""
        first_palette = 1 << self.palette_shift
        return [("two screens wide", (320, 48), (80, 0), (35, 2), first_palette),
                ("two screens tall", (48, 280), (0, 120), (2, 33), first_palette),
                ("four screens", (304, 288), (64, 128), (33, 33), self.hflip | self.vflip)]

    def build_rom(self, folder, size, scroll):
        """Builds a ROM from tiles.chr, tiles.map and tiles.pal in `folder`: the map in
        BG size `size` (0: 32 x 32 cells, 1: 64 x 32, 2: 32 x 64, 3: 64 x 64), scrolled."""
        raise NotImplementedError

    def frame(self, folder, rom):
        """Runs the ROM and returns the frame's levels."""
        raise NotImplementedError

    def run_frame(self, folder, rom, retro_frame, core, options, tables):
        out = os.path.join(folder, "frame.ppm")
        # retro_frame's line is the last: a core may print to the same stream (Gambatte does).
        size, pixel_format = run(retro_frame, core, rom, "30", out, *options,
                                 env=host_env()).splitlines()[-1].split()
        if pixel_format not in tables:
            raise RuntimeError("retro_frame gave a frame of %s" % pixel_format)
        return levels(Image.open(out), tables[pixel_format], "%s's frame" % self.name,
                      self.frame_step)

    def banks_picture(self):
        """More colours than one bank holds at the machine's levels, no tile needing two."""
        return banks_picture()

    def flip_bits(self, word):
        return (1 if word & self.hflip else 0) | (2 if word & self.vflip else 0)

    def palette_of(self, word):
        return (word >> self.palette_shift) & self.palette_mask


def differences(machine, frame, picture, scroll):
    """Pixels of the screen where the frame and the picture (scrolled) differ."""
    (shown, (fw, fh)), (drawn, (pw, ph)) = frame, picture
    sw, sh = machine.screen
    if (fw, fh) != (sw, sh):
        fail("the frame is %d x %d, not %d x %d" % (fw, fh, sw, sh))
        return [], 0
    w, h = min(sw, pw - scroll[0]), min(sh, ph - scroll[1])
    found = []
    for y in range(h):
        for x in range(w):
            want = drawn[x + scroll[0], y + scroll[1]]
            if shown[x, y] != want:
                found.append((x + scroll[0], y + scroll[1], shown[x, y], want))
    return found, w * h


def case(machine, tinvar, name, picture, scroll=(0, 0), expect=None, control=None):
    """Runs one picture through tinvar and the emulator. `expect(map_words, tile_count)`
    checks that the files hold what the case is about; `control(map_words)` names a cell and
    the bits to toggle in it for the control."""
    with tempfile.TemporaryDirectory(prefix="tinvar-%s-" % machine.name) as folder:
        source = os.path.join(folder, "picture.png")
        drawn_png = os.path.join(folder, "drawn.png")
        picture.save(source)
        run(tinvar, "tiles", "--machine", machine.name, *machine.file_options(folder),
            "--picture", drawn_png, source)
        tile_count = os.path.getsize(os.path.join(folder, "tiles.chr")) // machine.tile_bytes
        pw, ph = picture.size
        map_w, map_h = (pw + CELL - 1) // CELL, (ph + CELL - 1) // CELL
        size, words, problem = machine.read_map(folder, map_w, map_h)
        if problem:
            fail("%s: %s" % (name, problem))
            return
        if expect is not None:
            problem = expect(machine, words, tile_count)
            if problem:
                fail("%s: the files do not show what the case is about: %s" % (name, problem))
                return
        drawn = levels(Image.open(drawn_png), machine.picture_tables,
                       name + " (tinvar's picture)")

        frame = machine.frame(folder, machine.build_rom(folder, size, scroll))
        found, compared = differences(machine, frame, drawn, scroll)
        if found:
            fail("%s: %d of %d pixels differ" % (name, len(found), compared))
            for x, y, shown, want in found[:12]:
                print("  pixel (%d, %d), cell (%d, %d) word %04x: %s %s, tinvar %s" %
                      (x, y, x // CELL, y // CELL, words[x // CELL, y // CELL], machine.name,
                       shown, want))
        else:
            print("ok: %s, %d pixels, %d tiles, map %d x %d" %
                  (name, compared, tile_count, map_w, map_h))

        if control is not None:
            (cx, cy), bits = control(machine, words)
            machine.toggle(folder, map_w, map_h, (cx, cy), bits)
            frame = machine.frame(folder, machine.build_rom(folder, size, scroll))
            found, _ = differences(machine, frame, drawn, scroll)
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


def expect_flips(machine, words, tile_count):
    flips = {machine.flip_bits(w) for w in words.values()}
    if flips != {0, 1, 2, 3}:
        return "the map's flips are %s, not all four" % sorted(flips)
    if tile_count > 2:
        return "%d tiles, where the pattern, its mirrors and the ground need 2" % tile_count
    return None


def flip_control(machine, words):
    # The first cell drawn h-flipped, v-flipped instead.
    cell = next(c for c in sorted(words, key=lambda c: (c[1], c[0]))
                if machine.flip_bits(words[c]) == 1)
    return cell, machine.hflip | machine.vflip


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


def expect_banks(machine, words, tile_count):
    palettes = {machine.palette_of(w) for w in words.values()}
    if len(palettes) < min(3, machine.palette_mask + 1):
        return "the map names palettes %s only" % sorted(palettes)
    return None


def palette_control(machine, words):
    cell = (1, 1)
    mine = machine.palette_of(words[cell])
    other = next(machine.palette_of(w) for w in words.values()
                 if machine.palette_of(w) != mine)
    return cell, (mine ^ other) << machine.palette_shift


def noise_picture(width, height):
    # Single pixels from eight colours: every tile differs, so a whole screen has more of
    # them than the machine's many_tiles.
    rng = random.Random(1)
    colours = [(0, 0, 0), (255, 255, 255), (255, 0, 0), (0, 255, 0), (0, 0, 255),
               (255, 255, 0), (0, 255, 255), (255, 0, 255)]
    image = Image.new("RGB", (width, height))
    image.putdata([colours[rng.randrange(8)] for _ in range(width * height)])
    return image


def expect_many(machine, words, tile_count):
    if tile_count <= machine.many_tiles:
        return "%d tiles, not more than %d" % (tile_count, machine.many_tiles)
    return None


def blocks_picture(width, height):
    # Blocks of 32 x 32 pixels, each its own colour, with an L in each tile: a screen drawn
    # in another's place, or a cell from the wrong row, shows.
    image = Image.new("RGB", (width, height))
    for y in range(height):
        for x in range(width):
            bx, by = x // 32, y // 32
            # red wraps past ten blocks, so each screen of a wide map has its own
            colour = ((30 + 25 * bx) % 256, 60 + 40 * (by % 5), 200 - 20 * ((bx + by) % 8))
            if x % 8 == 1 or y % 8 == 6:
                colour = (255 - colour[0], 255 - colour[1], 128)
            image.putpixel((x, y), colour)
    return image


def run_cases(machine, tinvar):
    """Every case on the machine; returns the exit status."""
    w, h = machine.screen
    try:
        if machine.hflip is not None:  # a machine without flips stores mirrors apart
            case(machine, tinvar, "flipped tiles", flips_picture(), expect=expect_flips,
                 control=flip_control)
        case(machine, tinvar, "several banks", machine.banks_picture(), expect=expect_banks,
             control=palette_control)
        case(machine, tinvar, "more than %d tiles on %d x %d" % (machine.many_tiles, w, h),
             noise_picture(w, h), expect=expect_many,
             control=lambda m, words: ((10, 10), m.hflip or 1 << m.palette_shift))
        for name, size, scroll, cell, bits in machine.scrolled_cases():
            case(machine, tinvar, name, blocks_picture(*size), scroll=scroll,
                 control=lambda m, words, cell=cell, bits=bits: (cell, bits))
    except RuntimeError as error:
        fail(str(error))
    if failures:
        print("%d failures" % len(failures))
        return 1
    print("all cases match")
    return 0
