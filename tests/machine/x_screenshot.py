"""An emulator's screenshot taken under an Xvfb of its own: for machines that have no libretro
core in Debian, whose emulators run only with a window (mednafen, blastem).

The emulator runs with a HOME of its own, where it writes its screenshots when it gets its
screenshot key. Every wait is for a condition, each a short polling step at a time, and all
of them together are bounded by one deadline; the emulator itself runs under `timeout`.
"""

import glob
import os
import shutil
import subprocess
import time

from PIL import Image

STEP = 0.1  # seconds between looks
DEADLINE = 60  # seconds for one screenshot, from the server's start to the picture
RESEND = 1  # seconds after which a key that made no screenshot is sent again


class Shot:
    def __init__(self, what):
        self.what = what
        self.end = time.monotonic() + DEADLINE

    def wait(self, condition, waiting_for):
        while True:
            found = condition()
            if found:
                return found
            if time.monotonic() > self.end:
                raise RuntimeError("%s: no %s within %d s" % (self.what, waiting_for, DEADLINE))
            time.sleep(STEP)


def start_server():
    """An Xvfb on a display number it chooses itself; returns the process and the display."""
    read, write = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1024x768x24",
                               "-nolisten", "tcp"], pass_fds=[write],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    number = b""
    with os.fdopen(read, "rb") as f:  # Xvfb writes the number once it listens
        number = f.readline().strip()
    if not number:
        server.kill()
        server.wait()
        raise RuntimeError("Xvfb did not start")
    return server, ":" + number.decode()


def xdotool(env, *args):
    done = subprocess.run(["xdotool", *args], env=env, capture_output=True, text=True,
                          timeout=10)
    return done.stdout.split() if done.returncode == 0 else []


def uniform(path):
    colours = Image.open(path).convert("RGB").getcolors(1)
    return colours is not None


def screenshot(command, home, window_class, key, snaps):
    """Runs `command` (the emulator and its ROM) with HOME `home` and returns a screenshot of
    the picture it settles on, as a PIL image. `snaps` is the folder under `home` where the
    key `key` makes the emulator write a PNG.

    Our ROMs keep the display off until every file is loaded and then never change it, so the
    frame is either of one colour (off, or not started) or the picture: we take screenshots
    until one has more than one colour and the next is the same."""
    shot = Shot(os.path.basename(command[0]))
    os.makedirs(home, exist_ok=True)
    server, display = start_server()
    env = dict(os.environ, HOME=home, DISPLAY=display)
    env.pop("XDG_CONFIG_HOME", None)
    env.pop("XDG_DATA_HOME", None)
    log = open(os.path.join(home, "emulator.log"), "w")
    emulator = subprocess.Popen(["timeout", "-k", "5", str(DEADLINE + 10), *command], env=env,
                                stdout=log, stderr=subprocess.STDOUT, cwd=home)
    try:
        def window():
            if emulator.poll() is not None:
                raise RuntimeError("%s stopped (status %d) before its window showed:\n%s" %
                                   (shot.what, emulator.returncode,
                                    open(log.name).read()[-2000:]))
            found = xdotool(env, "search", "--onlyvisible", "--class", window_class)
            return found[0] if found else None

        win = shot.wait(window, "window")
        folder = os.path.join(home, snaps)
        previous = None
        while True:
            before = set(glob.glob(os.path.join(folder, "*.png")))
            sent = [0.0]

            def written():
                fresh = sorted(set(glob.glob(os.path.join(folder, "*.png"))) - before)
                # A PNG is complete once PIL reads it whole.
                for path in fresh:
                    try:
                        Image.open(path).load()
                        return path
                    except (OSError, SyntaxError):
                        return None
                if emulator.poll() is not None:
                    raise RuntimeError("%s stopped (status %d):\n%s" %
                                       (shot.what, emulator.returncode,
                                        open(log.name).read()[-2000:]))
                # A key sent before the emulator reads its keyboard is lost: send it again
                # after a second with no screenshot.
                if time.monotonic() - sent[0] > RESEND and not fresh:
                    # With no window manager, focus stays where it was put: put it on the
                    # window.
                    xdotool(env, "windowfocus", "--sync", win)
                    xdotool(env, "key", "--window", win, key)
                    sent[0] = time.monotonic()
                return None

            path = shot.wait(written, "screenshot in %s" % folder)
            picture = Image.open(path).convert("RGB")
            if not uniform(path) and previous is not None and \
                    picture.tobytes() == previous.tobytes() and picture.size == previous.size:
                return picture
            previous = picture
            time.sleep(STEP)
    finally:
        emulator.terminate()
        try:
            emulator.wait(timeout=10)
        except subprocess.TimeoutExpired:
            emulator.kill()
            emulator.wait()
        log.close()
        server.terminate()
        try:
            server.wait(timeout=10)
        except subprocess.TimeoutExpired:
            server.kill()
            server.wait()


def mednafen_frame(mednafen, system, folder, rom):
    """The picture mednafen shows of ROM on SYSTEM ("gg", "md"): raw, one pixel a pixel, no
    filter, its F9 snapshot taken in a home of this run's own, which then goes, so that the
    next run finds no snapshot of this one."""
    home = os.path.join(folder, "home")
    options = [f"-{system}.{name}" for name in
               ("xscale", "yscale", "videoip", "special", "scanlines", "tblur")]
    values = ["1", "1", "0", "none", "0", "0"]
    command = [mednafen, "-video.driver", "softfb", "-video.fs", "0", "-sound", "0"]
    for option, value in zip(options, values):
        command += [option, value]
    command += ["-cheats", "0", "-autosave", "0", rom]
    picture = screenshot(command, home, "mednafen", "F9", os.path.join(".mednafen", "snaps"))
    shutil.rmtree(home)
    return picture
