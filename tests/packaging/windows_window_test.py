#!/usr/bin/env python3
"""Tesselo's Windows program in its window, under Wine on a private Xvfb, used as a person would
with xdotool: the welcome box, the tile editor opened from the Program menu, a colour picked and
a few cells painted, File > Save As with a typed name, the saved tile's bytes, File > Exit and
the exit status 0. Then as a double-click starts it, in its own folder: a tile saved as
tilebutt, which leaves the shipped picture as it was, and a fresh start that passes the tile over
for the shipped one and says so in the window's title; and F12 on a full drive, whose failure
the title tells.

  windows_window_test.py ZIP WINE_RUN WINEPREFIX

ZIP is the Windows zip, unpacked here; WINE_RUN is scripts/wine-run.sh and WINEPREFIX the wine
prefix to use (made when missing). Every wait is for
a condition, with a deadline; none depends on the machine's speed.
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import zipfile

# Wine's first start in a prefix, and its window's first frame, take a while on a busy machine.
START_SECONDS = 120
STEP_SECONDS = 20

FACE, LIGHT, DARK = 54, 60, 51  # the toolkit's grey faces and edges
TILE_SIDE = 16  # the sample tile soon, which the Tile Editor opens
HEADER = 11  # a tile file's bytes before its pixels


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def wait_until(what, check, seconds=STEP_SECONDS, interval=0.05, why=None):
    """Polls check() until it returns a true value (which is returned) or the deadline passes;
    why(), when given, says what was wrong at the last try."""
    deadline = time.monotonic() + seconds
    while True:
        result = check()
        if result:
            return result
        if time.monotonic() > deadline:
            fail("gave up waiting for " + what + (": " + why() if why else ""))
        time.sleep(interval)


def palette_colours(path):
    """The 256 colours of tesselo.pal as a display shows them: 6-bit levels widened to 8."""
    data = open(path, "rb").read()
    colours = []
    for i in range(256):
        rgb = data[7 + 4 * i : 7 + 4 * i + 3]
        colours.append(tuple(((v & 63) << 2) | ((v & 63) >> 4) for v in rgb))
    return colours


class XServer:
    def __init__(self):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as f:
            number = f.readline().strip()
        if not number:
            fail("Xvfb did not start")
        self.display = ":" + number

    def stop(self):
        self.process.terminate()
        self.process.wait()


class Window:
    """The program's window: driver positions (x 0 to 640, y 0 to 200) mapped to window pixels
    as the program maps them, 320 x 200 screen pixels shown at 4:3, centred."""

    def __init__(self, env, wid):
        self.env = env
        self.wid = wid

    def tool(self, *args):
        return subprocess.run(list(args), env=self.env, capture_output=True, text=True)

    def size(self):
        out = self.tool("xdotool", "getwindowgeometry", "--shell", self.wid).stdout
        values = dict(line.split("=", 1) for line in out.split())
        return int(values["WIDTH"]), int(values["HEIGHT"])

    def picture(self, w, h):
        if w * 240 <= h * 320:
            pw, ph = w, (w * 240 + 160) // 320
        else:
            pw, ph = (h * 320 + 120) // 240, h
        return (w - pw) // 2, (h - ph) // 2, pw, ph

    def window_point(self, sx, sy):
        """The middle of screen pixel (sx, sy) in window pixels."""
        px, py, pw, ph = self.picture(*self.size())
        return px + (2 * sx + 1) * pw // 640, py + (2 * sy + 1) * ph // 400

    def shot(self):
        data = subprocess.run(["xwd", "-id", self.wid, "-silent"], env=self.env,
                              capture_output=True).stdout
        if len(data) < 100:
            return None
        h = struct.unpack(">25I", data[:100])
        header_size, bits_per_pixel, bytes_per_line, ncolors = h[0], h[11], h[12], h[19]
        width, height, byte_order = h[4], h[5], h[7]
        if bits_per_pixel != 32:
            fail("the window's picture has %d bits a pixel, not 32" % bits_per_pixel)
        start = header_size + 12 * ncolors
        order = "<I" if byte_order == 0 else ">I"

        def pixel(x, y):
            v = struct.unpack_from(order, data, start + y * bytes_per_line + 4 * x)[0]
            return (v >> 16) & 255, (v >> 8) & 255, v & 255

        return width, height, pixel

    def differences(self, dots, colours):
        """What differs from the dots (screen x, screen y, palette index), or "" when none."""
        shot = self.shot()
        if shot is None:
            return "no picture of the window"
        w, h, pixel = shot
        px, py, pw, ph = self.picture(w, h)
        wrong = []
        for sx, sy, index in dots:
            got = pixel(px + (2 * sx + 1) * pw // 640, py + (2 * sy + 1) * ph // 400)
            if got != colours[index]:
                wrong.append("(%d, %d) shows %s, not colour %d %s" % (sx, sy, got, index,
                                                                      colours[index]))
        return "; ".join(wrong)

    def wait_for_dots(self, what, dots, colours, seconds=STEP_SECONDS):
        last = [""]

        def check():
            last[0] = self.differences(dots, colours)
            return last[0] == ""

        wait_until("the window to show " + what, check, seconds, why=lambda: last[0])

    def click(self, driver_x, driver_y, button=1):
        x, y = self.window_point(driver_x // 2, driver_y)
        self.tool("xdotool", "mousemove", "--window", self.wid, str(x), str(y), "click",
                  str(button))

    def move_away(self):
        """The pointer to the screen's bottom right corner, where it hides nothing looked at."""
        x, y = self.window_point(319, 199)
        self.tool("xdotool", "mousemove", "--window", self.wid, str(x), str(y))

    def type(self, text):
        self.tool("xdotool", "type", "--delay", "20", text)

    def key(self, keysym):
        self.tool("xdotool", "key", keysym)

    def title(self):
        return self.tool("xdotool", "getwindowname", self.wid).stdout.rstrip("\n")

    def wait_for_title(self, want, seconds=STEP_SECONDS):
        wait_until("the title " + repr(want), lambda: self.title() == want, seconds,
                   why=lambda: "it is " + repr(self.title()))


def swatch(c):
    """The middle of palette swatch c, in screen pixels."""
    return 267 + 5 * (c % 8), 27 + 5 * (c // 8)


def cell(i, j):
    """A screen pixel inside grid cell (i, j), both from 1."""
    return 5 * i + 11, 5 * j + 23


class Program:
    """tesselo.exe started in a folder, and its window once it shows."""

    def __init__(self, wine_run, wineprefix, exe, cwd, env, err_path, args=()):
        self.err_path = err_path
        err = open(err_path, "w")
        self.process = subprocess.Popen([wine_run, wineprefix, exe, *args], cwd=cwd, env=env,
                                        stdout=subprocess.DEVNULL, stderr=err)

        def find_window():
            if self.process.poll() is not None:
                fail("tesselo.exe ended (status %d) before it showed a window: %s" %
                     (self.process.returncode, open(err_path).read()))
            out = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Tesselo"],
                                 env=env, capture_output=True, text=True).stdout.split()
            return out[0] if out else None

        self.window = Window(env, wait_until("the Tesselo window", find_window, START_SECONDS))
        self.window.tool("xdotool", "windowfocus", "--sync", self.window.wid)

    def exit(self, colours):
        """File > Exit, and the exit status 0."""
        w = self.window
        w.click(20, 5)
        w.wait_for_dots("the File menu", [(40, 11, LIGHT), (70, 30, FACE)], colours)
        w.click(20, 88)  # Exit
        try:
            status = self.process.wait(STEP_SECONDS)
        except subprocess.TimeoutExpired:
            fail("tesselo.exe did not end after File > Exit")
        if status != 0:
            fail("tesselo.exe ended with status %d after File > Exit: %s" %
                 (status, open(self.err_path).read()))

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


def save_as(w, name, colours):
    w.click(20, 5)
    w.wait_for_dots("the File menu", [(40, 11, LIGHT), (70, 30, FACE)], colours)
    w.click(20, 43)  # Save As...
    w.wait_for_dots("the prompt box", [(120, 80, LIGHT), (190, 121, DARK), (150, 100, FACE)],
                    colours)
    w.type(name)
    w.key("Return")


def tile_pixel(tile, x, y):
    """Pixel (x, y) of a 20 x 20 picture file."""
    return tile[HEADER + 20 * y + x]


def double_click_runs(wine_run, wineprefix, program_dir, work, env, colours, editor):
    """Started in its own folder, as a double-click starts it: a tile saved as tilebutt, then a
    fresh start."""
    exe = os.path.join(program_dir, "tesselo.exe")
    shipped_button = open(os.path.join(program_dir, "data", "tilebutt.tsl"), "rb").read()
    err = os.path.join(work, "stderr-own-folder.txt")
    program = Program(wine_run, wineprefix, exe, program_dir, env, err, ["/t", "soon"])
    try:
        w = program.window
        w.wait_for_dots("the tile editor with the tile soon", editor, colours, START_SECONDS)
        save_as(w, "tilebutt", colours)
        saved = os.path.join(program_dir, "tilebutt.tsl")
        wait_until("tilebutt.tsl beside tesselo.exe", lambda: os.path.exists(saved) and
                   os.path.getsize(saved) == HEADER + TILE_SIDE * TILE_SIDE)
        if open(os.path.join(program_dir, "data", "tilebutt.tsl"), "rb").read() != shipped_button:
            fail("Save As tilebutt changed the shipped data\\tilebutt.tsl")
        program.exit(colours)
    finally:
        program.stop()

    program = Program(wine_run, wineprefix, exe, program_dir, env, err)
    try:
        w = program.window
        w.wait_for_title("Tesselo - tilebutt.tsl here is not a 20 x 20 picture (Bad file mode): "
                         "the shipped one is used")
        w.wait_for_dots("the welcome box", [(40, 40, LIGHT), (42, 42, FACE)], colours)
        w.click(400, 190)
        w.click(200, 5)
        w.wait_for_dots("the Program menu", [(113, 11, LIGHT), (150, 35, FACE)], colours)
        w.click(200, 16)  # Tile Editor
        # The first tool button is the shipped picture, not the tile saved under its name (away
        # from the frame of the chosen tool, on its top left cell).
        button = [(10 + x, 169 + y, tile_pixel(shipped_button, x, y))
                  for x, y in ((14, 4), (15, 15), (4, 15), (13, 13))]
        w.wait_for_dots("the shipped tilebutt.tsl in the tool row", button, colours)
        w.wait_for_title("Tesselo", START_SECONDS)
        program.exit(colours)
    finally:
        program.stop()


def full_drive_screenshot(wine_run, wineprefix, program_dir, work, env, colours):
    """F12 where the drive is full: the title says why nothing was saved."""
    drive = os.path.join(work, "full")
    os.mkdir(drive)
    mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=64k", "tmpfs", drive],
                             capture_output=True, text=True)
    if mounted.returncode != 0:
        print("skipped: F12 on a full drive, which needs a small drive mounted (as root): " +
              mounted.stderr.strip())
        return
    program = None
    try:
        filler = os.open(os.path.join(drive, "filler"), os.O_WRONLY | os.O_CREAT)
        try:
            while os.write(filler, bytes(512)) > 0:
                pass
        except OSError:
            pass  # full
        finally:
            os.close(filler)
        program = Program(wine_run, wineprefix, os.path.join(program_dir, "tesselo.exe"), drive,
                          env, os.path.join(work, "stderr-full.txt"))
        w = program.window
        w.wait_for_dots("the welcome box", [(40, 40, LIGHT), (42, 42, FACE)], colours,
                        START_SECONDS)
        w.key("F12")
        w.wait_for_title("Tesselo - cannot save the screenshot tesselo-001.png: Disk full")
        w.click(400, 190)
        program.exit(colours)
    finally:
        if program is not None:
            program.stop()
        subprocess.run(["umount", drive])


def main():
    if len(sys.argv) != 4:
        print(__doc__)
        sys.exit(2)
    zip_path, wine_run, wineprefix = (os.path.abspath(a) for a in sys.argv[1:])
    for tool in ("Xvfb", "xdotool", "xwd"):
        if shutil.which(tool) is None:
            fail(tool + " is not installed (make test installs it)")
    work = tempfile.mkdtemp(prefix="tesselo-wine-window-")
    try:
        run(zip_path, wine_run, wineprefix, work)
    finally:
        shutil.rmtree(work, ignore_errors=True)


def run(zip_path, wine_run, wineprefix, work):
    program_dir = os.path.join(work, "program")
    with zipfile.ZipFile(zip_path) as z:
        z.extractall(program_dir)
    # The zip may hold its files in one folder of its own.
    entries = os.listdir(program_dir)
    if len(entries) == 1 and os.path.isdir(os.path.join(program_dir, entries[0])):
        program_dir = os.path.join(program_dir, entries[0])
    colours = palette_colours(os.path.join(program_dir, "data", "tesselo.pal"))
    soon = open(os.path.join(program_dir, "data", "soon.tsl"), "rb").read()
    if len(soon) != HEADER + TILE_SIDE * TILE_SIDE:
        fail("soon.tsl is not a 16 x 16 tile")

    # Cells painted with colour 40, which the sample tile has nowhere.
    paint = 40
    if paint in soon[HEADER:]:
        fail("the test needs a colour the sample tile lacks")
    painted = [(2, 2), (5, 3), (9, 9), (16, 16)]

    server = XServer()
    program = None
    try:
        # Wine links the Windows user's folders to the Unix home: a home of the test's own.
        home = os.path.join(work, "home")
        os.mkdir(home)
        env = dict(os.environ, DISPLAY=server.display, HOME=home)
        for name in list(env):
            if name.startswith("TESSELO_"):
                del env[name]
        run_dir = os.path.join(work, "tiles")
        os.mkdir(run_dir)
        err = open(os.path.join(work, "stderr.txt"), "w")
        program = subprocess.Popen([wine_run, wineprefix, os.path.join(program_dir, "tesselo.exe")],
                                   cwd=run_dir, env=env, stdout=subprocess.DEVNULL, stderr=err)

        def find_window():
            if program.poll() is not None:
                fail("tesselo.exe ended (status %d) before it showed a window" % program.returncode)
            out = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Tesselo$"],
                                 env=env, capture_output=True, text=True).stdout.split()
            return out[0] if out else None

        w = Window(env, wait_until("the Tesselo window", find_window, START_SECONDS))
        w.tool("xdotool", "windowfocus", "--sync", w.wid)

        w.wait_for_dots("the welcome box", [(40, 40, LIGHT), (42, 42, FACE)], colours,
                        START_SECONDS)
        w.click(400, 190)
        w.click(200, 5)
        w.wait_for_dots("the Program menu", [(113, 11, LIGHT), (150, 35, FACE)], colours)
        w.click(200, 16)  # Tile Editor

        editor = [(*swatch(c), c) for c in (0, 7, paint, 255)]
        editor += [(*cell(i, i), soon[HEADER + (i - 1) * TILE_SIDE + (i - 1)]) for i in (1, 6, 11, 16)]
        w.wait_for_dots("the tile editor with the tile soon", editor, colours)

        sx, sy = swatch(paint)
        w.click(2 * sx, sy)
        w.wait_for_dots("the picked colour", [(225, 179, paint)], colours)
        want = bytearray(soon)
        for i, j in painted:
            x, y = cell(i, j)
            w.click(2 * x, y)
            want[HEADER + (j - 1) * TILE_SIDE + (i - 1)] = paint
        w.move_away()
        w.wait_for_dots("the painted cells", [(*cell(i, j), paint) for i, j in painted], colours)

        w.click(20, 5)
        w.wait_for_dots("the File menu", [(40, 11, LIGHT), (70, 30, FACE)], colours)
        w.click(20, 43)  # Save As...
        w.wait_for_dots("the prompt box", [(120, 80, LIGHT), (190, 121, DARK), (150, 100, FACE)],
                        colours)
        w.type("wine_1")
        w.key("Return")

        def saved():
            names = [n for n in os.listdir(run_dir) if n.lower() == "wine_1.tsl"]
            if not names:
                return None
            data = open(os.path.join(run_dir, names[0]), "rb").read()
            return data if len(data) == len(want) else None

        got = bytearray(wait_until("wine_1.tsl in " + run_dir, saved))
        got[1:3] = want[1:3]  # the segment field carries nothing
        if got != want:
            diffs = [i for i in range(len(want)) if got[i] != want[i]]
            fail("wine_1.tsl differs from the painted tile at bytes %s" % diffs[:20])

        w.click(20, 5)
        w.wait_for_dots("the File menu again", [(40, 11, LIGHT), (70, 30, FACE)], colours)
        w.click(20, 88)  # Exit
        try:
            status = program.wait(STEP_SECONDS)
        except subprocess.TimeoutExpired:
            fail("tesselo.exe did not end after File > Exit")
        program = None
        if status != 0:
            fail("tesselo.exe ended with status %d after File > Exit: %s" %
                 (status, open(os.path.join(work, "stderr.txt")).read()))
        print("ok: the window under Wine showed the welcome box and the editor, saved the painted "
              "tile and ended with status 0")
        double_click_runs(wine_run, wineprefix, program_dir, work, env, colours, editor)
        print("ok: a tile saved as tilebutt beside tesselo.exe left the shipped one alone, and the "
              "next start passed it over, saying so in the title")
        full_drive_screenshot(wine_run, wineprefix, program_dir, work, env, colours)
        print("ok: F12 on a full drive said why in the title")
    finally:
        if program is not None and program.poll() is None:
            program.kill()
            program.wait()
        server.stop()


if __name__ == "__main__":
    main()
