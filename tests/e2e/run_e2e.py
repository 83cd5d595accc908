#!/usr/bin/env python3
"""End-to-end checks of odejmowanie on an X server of their own.

Starts Xvfb (and, with --openbox, the openbox window manager on it), then
runs each check against a fresh process of the program: the window's
properties and place as xprop and xwininfo report them, the panes'
pixels on real screenshots, real key presses and clicks through xdotool,
both ways of closing, the window destroyed and the connection killed by
another client, no display or one that is not there, the focus rectangle
while another client's window has the focus, the error box of a build with
a damaged form and of a build that runs out of graphics handles. Prints one line per check and
exits non-zero if any failed. Every process it starts is ended and reaped
before it exits, also when a check or the driver fails or a signal stops
it; should the driver itself be killed outright, the kernel ends them.

With --wine the program is the Windows one, run under Wine in a session of
the driver's own (a copy of a prepared prefix, with its own server, on the
driver's X server), and the checks are those that concern the program
rather than Wine: its title, the client's size, the outer rectangle and the
frame as the system has them (asked of a helper program in the same
session, since the X side shows only Wine's mapping of them), the panes
before and after Space, Enter and a click, the system's error box of a
build with a damaged form and of a build that runs out of graphics handles,
both ways of closing, the focus rectangle while another client's window
has the focus, the window at 144 dpi (the user's LogPixels in the
session's prefix); and, given the Linux program, the window next to the
Linux one's, pixel for pixel.

Standard library only; needs Xvfb, xdotool, xprop, xwininfo, xmessage,
ImageMagick's import and convert, openbox for --openbox, and wine and
wineserver for --wine.
"""

import argparse
import contextlib
import ctypes
import os
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

MAIN_TITLE = "Odejmowanie bitmap."
CLIENT_SIZE = (508, 353)
# The outer top-left corner: the window's own without a window manager, its
# frame's under one.
OUTER_CORNER = (264, 155)
SCREEN_SIZE = (1280, 1024)
PANE_SIZE = (157, 200)
PANE_A = (10, 110)
PANE_B = (175, 110)
PANE_C = (340, 110)
BUTTON = (10, 320, 487, 25)
# A client point that no control covers: right of pane C.
CLEAR_OF_CONTROLS = (502, 200)
BACKGROUND = (240, 240, 240)
# What pane C's difference adds to every pixel: pure blue.
BLUE = 0x00FF0000

# What the error box of the damaged-form build says: its form stream breaks
# off two bytes into a name announced as five long.
DAMAGED_FORM_TEXT = "Error reading form stream: Stream read error: 5 bytes wanted, 2 left."

# At 144 dpi the window font's text is 21 pixels high, not 15, as FreeType
# measures it on Linux and the system's GDI under Wine: the layout grows by
# 21/15 and the captions take the font at height -16.
DPI_144 = 144
DPI_144_CLIENT_SIZE = (711, 494)
DPI_144_CAPTION_HEIGHT = -16
CAPTIONS = ("Obraz A", "Obraz B", "Obraz C")

# Motif frame hints: flag, function and decoration bits.
MWM_HINTS_FUNCTIONS = 1 << 0
MWM_HINTS_DECORATIONS = 1 << 1
MWM_FUNC_MOVE = 1 << 2
MWM_FUNC_CLOSE = 1 << 5
MWM_DECOR_BORDER = 1 << 1
MWM_DECOR_TITLE = 1 << 3
MWM_DECOR_MENU = 1 << 4

# How long any one wait may take, and how often it looks.
DEADLINE = 5.0
# Under Wine without a window manager, a window that goes waits two seconds
# for one to acknowledge it before the program can end.
WINE_EXIT_DEADLINE = 15.0
# A Wine session starting in a fresh copy of its prefix.
WINE_START_DEADLINE = 60.0
# What Wine is run with: none of its own messages, no crash debugger, and
# no .NET or HTML runtime (which it would offer to download).
WINE_ENVIRONMENT = {"WINEDEBUG": "-all",
                    "WINEDLLOVERRIDES": "mscoree=d;mshtml=d;winedbg.exe=d"}
# System colour indices: the button face, the program's background, and
# the window colour.
COLOR_BTNFACE = 15
COLOR_WINDOW = 5
# Where the user's screen density lies in the registry.
DESKTOP_KEY = "HKCU\\Control Panel\\Desktop"
SERVER_DEADLINE = 10.0
POLL = 0.05


class CheckFailed(Exception):
    """A check's expectation did not hold; the message says how."""


class Stop(BaseException):
    """A signal asked the driver to stop."""


def _on_signal(number, _frame):
    raise Stop(f"stopped by signal {number}")


_libc = ctypes.CDLL(None, use_errno=True)
_PR_SET_PDEATHSIG = 1


def _die_with_driver():
    # Runs in the child before exec: should the driver itself be killed
    # outright, the kernel ends its children too.
    _libc.prctl(_PR_SET_PDEATHSIG, signal.SIGKILL, 0, 0, 0)


def poll_until(condition, deadline=DEADLINE):
    """Calls condition until it returns something true or the deadline
    passes; returns that value, or the last (false) one."""
    end = time.monotonic() + deadline
    while True:
        value = condition()
        if value or time.monotonic() >= end:
            return value
        time.sleep(POLL)


# --- pictures -------------------------------------------------------------


class Image:
    """RGB pixels, rows top-down, three bytes a pixel."""

    def __init__(self, width, height, data):
        self.width = width
        self.height = height
        self.data = data

    def row(self, x, y, width):
        i = (y * self.width + x) * 3
        return self.data[i:i + width * 3]

    def crop(self, x, y, width, height):
        if x < 0 or y < 0 or x + width > self.width or y + height > self.height:
            raise CheckFailed(f"region {width}x{height}+{x}+{y} is not on the "
                              f"{self.width}x{self.height} screen")
        return Image(width, height,
                     b"".join(self.row(x, y + r, width) for r in range(height)))

    def ppm(self):
        return b"P6\n%d %d\n255\n" % (self.width, self.height) + self.data


def parse_ppm(data):
    """A binary (P6) PPM, as screenshots come, or a plain (P3) one, as the
    text the program draws comes."""
    match = re.match(rb"(P[36])\s+(\d+)\s+(\d+)\s+(\d+)\s", data)
    if not match:
        raise CheckFailed("the picture is not a PPM")
    kind = match.group(1)
    width, height, maxval = (int(g) for g in match.groups()[1:])
    if maxval != 255:
        raise CheckFailed(f"the picture has {maxval} levels, not 255")
    if kind == b"P6":
        pixels = data[match.end():match.end() + width * height * 3]
    else:
        values = data[match.end():].split()
        if any(not v.isdigit() or int(v) > 255 for v in values):
            raise CheckFailed("the plain picture holds something other than levels")
        pixels = bytes(int(v) for v in values[:width * height * 3])
    if len(pixels) != width * height * 3:
        raise CheckFailed("the picture is cut short")
    return Image(width, height, pixels)


def read_bmp(path):
    """A 24-bit uncompressed bottom-up BMP file as an Image."""
    with open(path, "rb") as f:
        data = f.read()
    u16 = lambda o: int.from_bytes(data[o:o + 2], "little")
    u32 = lambda o: int.from_bytes(data[o:o + 4], "little")
    i32 = lambda o: int.from_bytes(data[o:o + 4], "little", signed=True)
    if data[:2] != b"BM" or u16(28) != 24 or u32(30) != 0 or i32(22) <= 0:
        raise CheckFailed(f"{path} is not a 24-bit uncompressed bottom-up bitmap")
    offset, width, height = u32(10), i32(18), i32(22)
    stride = (width * 3 + 3) // 4 * 4
    if len(data) < offset + stride * height:
        raise CheckFailed(f"{path} is cut short")
    rows = []
    for y in range(height):
        start = offset + (height - 1 - y) * stride
        bgr = data[start:start + width * 3]
        rgb = bytearray(len(bgr))
        rgb[0::3], rgb[1::3], rgb[2::3] = bgr[2::3], bgr[1::3], bgr[0::3]
        rows.append(bytes(rgb))
    return Image(width, height, b"".join(rows))


def difference_picture(a, b):
    """Picture C: each pixel B - A + blue, on the packed colour values."""
    out = bytearray(len(a.data))
    for i in range(0, len(a.data), 3):
        packed_a = a.data[i] | a.data[i + 1] << 8 | a.data[i + 2] << 16
        packed_b = b.data[i] | b.data[i + 1] << 8 | b.data[i + 2] << 16
        c = packed_b - packed_a + BLUE
        if not 0 <= c <= 0xFFFFFF:
            p = i // 3
            raise CheckFailed(f"the stored pair gives no plain colour at "
                              f"({p % a.width}, {p // a.width}): {c:#x}")
        out[i], out[i + 1], out[i + 2] = c & 0xFF, c >> 8 & 0xFF, c >> 16
    return Image(a.width, a.height, bytes(out))


def solid(width, height, colour):
    return Image(width, height, bytes(colour) * (width * height))


def differences(shot, x, y, expected):
    """None where the screenshot shows expected at (x, y); otherwise how
    many pixels differ and the first of them."""
    if x < 0 or y < 0 or x + expected.width > shot.width or y + expected.height > shot.height:
        return "lies off the screen"
    count = 0
    first = None
    for r in range(expected.height):
        got = shot.row(x, y + r, expected.width)
        want = expected.row(0, r, expected.width)
        if got == want:
            continue
        for c in range(expected.width):
            if got[c * 3:c * 3 + 3] != want[c * 3:c * 3 + 3]:
                count += 1
                if first is None:
                    first = (c, r, tuple(got[c * 3:c * 3 + 3]), tuple(want[c * 3:c * 3 + 3]))
    if count == 0:
        return None
    c, r, got, want = first
    return (f"{count} of {expected.width * expected.height} pixels differ, "
            f"first at ({c}, {r}): {got}, expected {want}")


def locate(shot, needle):
    """Where needle first appears in shot, pixel for pixel, as (x, y); or
    None."""
    first_row = needle.row(0, 0, needle.width)
    for y in range(shot.height - needle.height + 1):
        line = shot.row(0, y, shot.width)
        start = line.find(first_row)
        while start != -1:
            if start % 3 == 0:
                x = start // 3
                if x + needle.width <= shot.width and all(
                        shot.row(x, y + r, needle.width) == needle.row(0, r, needle.width)
                        for r in range(1, needle.height)):
                    return x, y
            start = line.find(first_row, start + 1)
    return None


def contains(shot, needle):
    """Whether needle appears somewhere in shot, pixel for pixel."""
    return locate(shot, needle) is not None


# --- the X session ----------------------------------------------------------


class Window:
    """What xwininfo says of a window."""

    def __init__(self, wid, text):
        self.id = wid
        name = re.search(r'xwininfo: Window id: \S+ (?:"(.*)"|\(has no name\))', text)
        self.name = name.group(1) if name and name.group(1) is not None else None
        number = lambda label: int(re.search(label + r":\s+(-?\d+)", text).group(1))
        self.x = number("Absolute upper-left X")
        self.y = number("Absolute upper-left Y")
        self.width = number("Width")
        self.height = number("Height")
        self.border = number("Border width")
        self.viewable = "Map State: IsViewable" in text

    def __repr__(self):
        return (f"0x{self.id:x} {self.name!r} {self.width}x{self.height}+{self.x}+{self.y}"
                f"{'' if self.viewable else ' unmapped'}")


class Session:
    """An X server of the driver's own, optionally with openbox on it and a
    Wine session, and every process started on it."""

    def __init__(self, openbox, workdir, wine_prefix=None, windows_probe=None, depth=24):
        self.openbox = openbox
        # The bits a pixel of the X server's screen has.
        self.depth = depth
        self.workdir = workdir
        # The prepared prefix that the Wine session copies; None without Wine.
        self.wine_prefix = wine_prefix
        self.windows_probe = windows_probe
        self.processes = []
        self.env = dict(os.environ)
        for name in ("XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"):
            path = os.path.join(workdir, name.lower())
            os.makedirs(path, exist_ok=True)
            self.env[name] = path
        self.env.pop("XAUTHORITY", None)
        self.env.pop("WAYLAND_DISPLAY", None)
        self.display = None

    def open(self):
        self.start_server()
        if self.openbox:
            self.start_openbox()
        if self.wine_prefix:
            self.start_wine()

    @property
    def wine(self):
        return self.wine_prefix is not None

    def command(self, path):
        """How to run a build of the program."""
        return ["wine", path] if self.wine else [path]

    # processes

    def start(self, argv, stdout=None, stderr=None, pass_fds=(), env=None):
        process = subprocess.Popen(argv, env=env or self.env, stdin=subprocess.DEVNULL,
                                   stdout=stdout or subprocess.DEVNULL,
                                   stderr=stderr or subprocess.DEVNULL,
                                   pass_fds=pass_fds, preexec_fn=_die_with_driver)
        self.processes.append(process)
        return process

    def stop(self, process):
        if process.poll() is None:
            process.terminate()
            try:
                process.wait(timeout=2)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
        if process in self.processes:
            self.processes.remove(process)

    def close(self):
        if self.wine:
            # Every process of the Wine session, those Wine started on its
            # own included, and then its server.
            try:
                subprocess.run(["wineserver", "-k"], env=self.env, stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                               timeout=DEADLINE, preexec_fn=_die_with_driver, check=False)
            except subprocess.TimeoutExpired:
                pass  # its server is the driver's child, stopped below
        for process in reversed(list(self.processes)):
            self.stop(process)

    def log(self, name):
        return open(os.path.join(self.workdir, name), "w+b")

    def call(self, *argv, input=None):
        """Runs a short-lived X tool on the session's display."""
        try:
            return subprocess.run(argv, env=self.env, input=input, capture_output=True,
                                  timeout=DEADLINE, preexec_fn=_die_with_driver)
        except subprocess.TimeoutExpired:
            raise CheckFailed(f"{argv[0]} took longer than {DEADLINE} s")

    def run(self, *argv, check=True, input=None):
        """Runs a short-lived X tool; its stdout."""
        result = self.call(*argv, input=input)
        if check and result.returncode != 0:
            raise CheckFailed(f"{' '.join(map(str, argv))} failed: "
                              f"{result.stderr.decode(errors='replace').strip()}")
        return result.stdout

    def text(self, *argv, check=True):
        return self.run(*argv, check=check).decode("utf-8", errors="replace")

    # the server and the window manager

    def start_server(self):
        read_end, write_end = os.pipe()
        try:
            self.server = self.start(
                ["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                 "%dx%dx%d" % (*SCREEN_SIZE, self.depth), "-nolisten", "tcp", "-noreset"],
                stderr=self.log("xvfb.log"), pass_fds=(write_end,))
            os.close(write_end)
            write_end = None
            number = b""
            end = time.monotonic() + SERVER_DEADLINE
            while not number.endswith(b"\n"):
                left = end - time.monotonic()
                if left <= 0 or not select.select([read_end], [], [], left)[0]:
                    raise CheckFailed("Xvfb did not say its display in time")
                chunk = os.read(read_end, 16)
                if not chunk:
                    raise CheckFailed("Xvfb ended before it said its display")
                number += chunk
        finally:
            os.close(read_end)
            if write_end is not None:
                os.close(write_end)
        self.display = ":" + number.decode().strip()
        self.env["DISPLAY"] = self.display

    def start_openbox(self):
        self.wm = self.start(["openbox", "--sm-disable"], stderr=self.log("openbox.log"))
        owner = poll_until(lambda: self.wm.poll() is None and re.search(
            r"window id # (0x[0-9a-f]+)",
            self.text("xprop", "-root", "_NET_SUPPORTING_WM_CHECK", check=False)),
            SERVER_DEADLINE)
        if not owner:
            raise CheckFailed("openbox did not take over the screen"
                              if self.wm.poll() is None else "openbox ended at start")

    def start_wine(self):
        """A Wine session of the driver's own on its X server: a copy of the
        prepared prefix (one server a prefix), the server in the foreground
        as the driver's child, and the session's own processes started
        before the first program, with their streams on /dev/null."""
        prefix = os.path.join(self.workdir, "wine-prefix")
        shutil.copytree(self.wine_prefix, prefix, symlinks=True)
        self.env.update(WINE_ENVIRONMENT)
        self.env["WINEPREFIX"] = prefix
        self.wineserver = self.start(["wineserver", "--foreground", "--persistent"],
                                     stderr=self.log("wineserver.log"))
        try:
            booted = subprocess.run(["wine", "wineboot"], env=self.env,
                                    stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                    stderr=subprocess.DEVNULL, timeout=WINE_START_DEADLINE,
                                    preexec_fn=_die_with_driver)
        except subprocess.TimeoutExpired:
            raise CheckFailed(f"the Wine session did not start in {WINE_START_DEADLINE} s")
        if booted.returncode != 0:
            raise CheckFailed(f"wineboot ended with {booted.returncode}")

    @contextlib.contextmanager
    def screen_density(self, dpi):
        """The screen's density as the programs started inside read it: on
        Linux Xft.dpi in the root's resources; under Wine the user's
        LogPixels in the session's own copy of the prefix. Wine 8 takes that
        before the machine's (HKCC\\Software\\Fonts, 96 in a fresh prefix;
        its own HKCU\\Software\\Wine\\Fonts has no say), and each program
        reads it as it starts; removed, the machine's holds again."""
        if self.wine:
            self.run("wine", "reg", "add", DESKTOP_KEY, "/v", "LogPixels", "/t", "REG_DWORD",
                     "/d", str(dpi), "/f")
        else:
            self.run("xprop", "-root", "-f", "RESOURCE_MANAGER", "8s", "-set",
                     "RESOURCE_MANAGER", f"Xft.dpi:\t{dpi}\n")
        try:
            yield
        finally:
            if self.wine:
                self.run("wine", "reg", "delete", DESKTOP_KEY, "/v", "LogPixels", "/f",
                         check=False)
            else:
                self.run("xprop", "-root", "-remove", "RESOURCE_MANAGER", check=False)

    def probe(self, *argv):
        """What the helper program says, asked in the Wine session: its
        key=value lines as a dict, or None where it finds nothing."""
        result = self.call("wine", self.windows_probe, *argv)
        if result.returncode == 1:
            return None
        if result.returncode != 0:
            raise CheckFailed(f"windows_probe {' '.join(argv)} ended with {result.returncode}")
        facts = {}
        for line in result.stdout.decode("utf-8", errors="replace").splitlines():
            key, _, value = line.partition("=")
            facts[key] = value
        return facts

    # windows

    def window(self, wid):
        """The window, or None once it is gone."""
        result = self.call("xwininfo", "-id", str(wid))
        if result.returncode != 0:
            return None
        return Window(wid, result.stdout.decode("utf-8", errors="replace"))

    def search(self, *criteria):
        out = self.text("xdotool", "search", *criteria, check=False)
        return [int(line) for line in out.split()]

    def windows_of(self, pid):
        """The program's own windows (not the frames around them)."""
        found = []
        for wid in self.search("--pid", str(pid)):
            window = self.window(wid)
            if window is not None:
                found.append(window)
        return found

    def properties(self, wid):
        return self.text("xprop", "-id", str(wid))

    def focused(self):
        out = self.text("xdotool", "getwindowfocus", check=False).strip()
        return int(out) if out.isdigit() else None

    def outer_rect(self, window):
        """The window's outer rectangle on screen: its own without a window
        manager, its frame's under one."""
        if not self.openbox:
            return (window.x - window.border, window.y - window.border,
                    window.width + 2 * window.border, window.height + 2 * window.border)
        extents = poll_until(lambda: re.search(
            r"= (\d+), (\d+), (\d+), (\d+)",
            self.text("xprop", "-id", str(window.id), "_NET_FRAME_EXTENTS", check=False)))
        if not extents:
            raise CheckFailed("the window manager set no _NET_FRAME_EXTENTS")
        left, right, top, bottom = (int(g) for g in extents.groups())
        return (window.x - left, window.y - top,
                window.width + left + right, window.height + top + bottom)

    def frame(self, window):
        """The top-level window the window lies in (its frame under a
        window manager) as xwininfo -tree finds it."""
        wid = window.id
        while True:
            tree = self.text("xwininfo", "-id", str(wid), "-tree")
            root = int(re.search(r"Root window id: (0x[0-9a-f]+)", tree).group(1), 16)
            parent = int(re.search(r"Parent window id: (0x[0-9a-f]+)", tree).group(1), 16)
            if parent == root:
                return self.window(wid)
            wid = parent

    # screen and input

    def screenshot(self):
        return parse_ppm(self.run("import", "-window", "root", "-depth", "8", "ppm:-"))

    def save_png(self, image, path):
        self.run("convert", "ppm:-", "png:" + path, input=image.ppm())

    def key(self, name):
        self.run("xdotool", "key", name)

    def click(self, x, y):
        self.run("xdotool", "mousemove", "--sync", str(x), str(y))
        self.run("xdotool", "click", "1")


class Program:
    """One fresh process of a build of the program, with its window."""

    def __init__(self, session, path, env=None, native=False):
        self.session = session
        self.path = path
        # A Linux program among the Windows ones of a Wine session.
        self.native = native
        self.name = os.path.basename(path)
        self.stdout = session.log(self.name + ".out")
        self.stderr = session.log(self.name + ".err")
        self.process = session.start([path] if native else session.command(path),
                                     stdout=self.stdout, stderr=self.stderr, env=env)
        self.pid = self.process.pid
        self.window = None

    def close(self):
        self.session.stop(self.process)
        self.stdout.close()
        self.stderr.close()

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.close()

    def output(self, stream=None):
        stream = stream or self.stdout
        stream.seek(0)
        return stream.read().decode("utf-8", errors="replace")

    def why_not(self):
        """What to add to a failure: how the process ended, what it said."""
        code = self.process.poll()
        state = "still running" if code is None else f"exited with {code}"
        err = self.output(self.stderr).strip()
        return f" (the program {state}" + (f"; stderr: {err[-400:]}" if err else "") + ")"

    def wait_window(self, title, deadline=DEADLINE):
        """Waits until the program shows a window with this title."""
        def shown():
            if self.process.poll() is not None:
                return None
            for window in self.session.windows_of(self.pid):
                if window.name == title and window.viewable:
                    return window
            return None
        window = poll_until(shown, deadline)
        if window is None:
            raise CheckFailed(f"no window {title!r} showed" + self.why_not())
        return window

    def wait_main_window(self):
        self.window = self.wait_window(MAIN_TITLE)
        return self.window

    def wait_focus(self, window):
        if self.session.wine and not self.native and not self.session.openbox:
            # Without a window manager nobody gives Wine's windows the
            # keyboard: the user's part, done from outside.
            poll_until(lambda: self.session.window(window.id) and self.session.call(
                "xdotool", "windowfocus", "--sync", str(window.id)).returncode == 0)
        if not poll_until(lambda: self.session.focused() == window.id):
            raise CheckFailed(f"window {window!r} did not get the keyboard focus; it is at "
                              f"{self.session.focused()}" + self.why_not())

    def wait_exit(self, deadline=None):
        wine = self.session.wine and not self.native
        deadline = deadline or (WINE_EXIT_DEADLINE if wine else DEADLINE)
        try:
            return self.process.wait(timeout=deadline)
        except subprocess.TimeoutExpired:
            raise CheckFailed(f"the program did not end within {deadline} s" + self.why_not())


# --- the checks ---------------------------------------------------------------


class Checks:
    def __init__(self, session, args):
        self.session = session
        self.args = args
        self.label = ("wine-" if session.wine else "") + ("openbox" if session.openbox else "bare")
        self.failures = 0
        self.artefacts = args.artefacts
        os.makedirs(self.artefacts, exist_ok=True)
        self.picture_a = read_bmp(args.picture_a)
        self.picture_b = read_bmp(args.picture_b)
        for picture, path in ((self.picture_a, args.picture_a), (self.picture_b, args.picture_b)):
            if (picture.width, picture.height) != PANE_SIZE:
                raise CheckFailed(f"{path} is {picture.width}x{picture.height}, "
                                  f"not the pane's {PANE_SIZE[0]}x{PANE_SIZE[1]}")
        self.picture_c = difference_picture(self.picture_a, self.picture_b)
        # The window's background: the button face, from the fixed scheme on
        # Linux, from the system's own under Wine.
        self.background_colour = BACKGROUND
        if session.wine:
            facts = session.probe("colour", str(COLOR_BTNFACE))
            self.background_colour = tuple(int(v) for v in facts["colour"].split(","))
        self.background = solid(*PANE_SIZE, self.background_colour)
        self.texts = {}

    def report(self, name, check):
        started = time.monotonic()
        try:
            detail = check()
        except CheckFailed as failure:
            self.failures += 1
            print(f"FAIL {self.label}: {name}: {failure}", flush=True)
            return
        except Exception as error:  # a fault of the driver: report it, go on
            self.failures += 1
            print(f"FAIL {self.label}: {name}: the driver failed: {error!r}", flush=True)
            return
        took = time.monotonic() - started
        print(f"ok {self.label}: {name}" + (f" ({detail})" if detail else "") +
              f" [{took:.1f} s]", flush=True)

    def program(self, path=None, env=None, native=False):
        return Program(self.session, path or self.args.program, env, native)

    # where things are

    def pane_at(self, window, pane):
        return window.x + pane[0], window.y + pane[1]

    def panes_differ(self, shot, window, panes):
        for label, pane, expected in panes:
            x, y = self.pane_at(window, pane)
            wrong = differences(shot, x, y, expected)
            if wrong:
                return f"pane {label} {wrong}"
        return None

    def wait_panes(self, window, panes):
        """Takes screenshots until the panes show what they should; the last
        one, or CheckFailed with what differs."""
        last = {}

        def right():
            last["shot"] = self.session.screenshot()
            last["wrong"] = self.panes_differ(last["shot"], window, panes)
            return last["wrong"] is None
        if not poll_until(right):
            raise CheckFailed(last["wrong"])
        return last["shot"]

    def unpressed(self):
        return [("A", PANE_A, self.picture_a), ("B", PANE_B, self.picture_b),
                ("C", PANE_C, self.background)]

    def pressed(self):
        return [("A", PANE_A, self.picture_a), ("B", PANE_B, self.picture_b),
                ("C", PANE_C, self.picture_c)]

    def save_window(self, shot, window, name):
        x, y, width, height = self.session.outer_rect(window)
        self.session.save_png(shot.crop(x, y, width, height),
                              os.path.join(self.artefacts, name + ".png"))

    def text_image(self, text, caption_height=None):
        """The text as the program draws it: the error box's message, or with
        caption_height a caption in the window font at that font height."""
        key = (text, caption_height)
        if key not in self.texts:
            argv = self.session.command(self.args.render_box_text)
            if caption_height is not None:
                argv += ["--caption", str(caption_height)]
            self.texts[key] = parse_ppm(self.session.run(*argv, text))
        return self.texts[key]

    def wait_box_says(self, box, text, alone=False):
        """Takes screenshots until the box shows the text; the last one. With
        alone, nothing may follow the text on its lines but the background:
        the whole message, not one that merely begins with it."""
        needle = self.text_image(text)
        last = {}

        def says():
            last["shot"] = self.session.screenshot()
            last["at"] = locate(last["shot"].crop(box.x, box.y, box.width, box.height), needle)
            return last["at"] is not None
        if not poll_until(says):
            raise CheckFailed(f"the error box {box!r} does not say {text!r}")
        if alone:
            x, y = last["at"]
            right = x + needle.width
            after = last["shot"].crop(box.x + right, box.y + y, box.width - right, needle.height)
            if after.data != solid(after.width, after.height, BACKGROUND).data:
                raise CheckFailed(f"the error box {box!r} shows more after {text!r}")
        return last["shot"]

    # the window as the window manager sees it

    def check_title(self):
        with self.program() as app:
            window = app.wait_main_window()
            props = self.session.properties(window.id)
            for expected in (f'_NET_WM_NAME(UTF8_STRING) = "{MAIN_TITLE}"',
                             f'WM_NAME(STRING) = "{MAIN_TITLE}"',
                             f'_NET_WM_ICON_NAME(UTF8_STRING) = "{MAIN_TITLE}"',
                             f'WM_ICON_NAME(STRING) = "{MAIN_TITLE}"'):
                if expected not in props.splitlines():
                    raise CheckFailed(f"no line {expected!r} in xprop's output")

    def check_size_hints(self):
        with self.program() as app:
            window = app.wait_main_window()
            props = self.session.properties(window.id)
            hints = re.search(r"^WM_NORMAL_HINTS\(WM_SIZE_HINTS\):\n((?:\t\t.*\n)*)", props,
                              re.MULTILINE)
            if not hints:
                raise CheckFailed("no WM_NORMAL_HINTS")
            lines = [line.strip() for line in hints.group(1).splitlines()]
            expected = [f"user specified location: {OUTER_CORNER[0]}, {OUTER_CORNER[1]}",
                        f"program specified minimum size: {CLIENT_SIZE[0]} by {CLIENT_SIZE[1]}",
                        f"program specified maximum size: {CLIENT_SIZE[0]} by {CLIENT_SIZE[1]}",
                        "window gravity: NorthWest"]
            missing = [line for line in expected if line not in lines]
            if missing:
                raise CheckFailed(f"WM_NORMAL_HINTS lacks {missing}; it has {lines}")

    def check_frame_hints(self):
        with self.program() as app:
            window = app.wait_main_window()
            props = self.session.properties(window.id)
            hints = re.search(r"^_MOTIF_WM_HINTS\(_MOTIF_WM_HINTS\) = (.*)$", props, re.MULTILINE)
            if not hints:
                raise CheckFailed("no _MOTIF_WM_HINTS")
            values = [int(v, 0) for v in hints.group(1).split(", ")]
            if len(values) != 5:
                raise CheckFailed(f"_MOTIF_WM_HINTS has {len(values)} values, not 5")
            flags, functions, decorations = values[:3]
            want_flags = MWM_HINTS_FUNCTIONS | MWM_HINTS_DECORATIONS
            want_functions = MWM_FUNC_MOVE | MWM_FUNC_CLOSE
            want_decorations = MWM_DECOR_BORDER | MWM_DECOR_TITLE | MWM_DECOR_MENU
            if (flags & want_flags != want_flags or functions != want_functions or
                    decorations != want_decorations):
                raise CheckFailed(f"_MOTIF_WM_HINTS = {hints.group(1)}; expected flags with "
                                  f"{want_flags:#x}, functions {want_functions:#x}, "
                                  f"decorations {want_decorations:#x}")

    def check_window_type(self):
        with self.program() as app:
            window = app.wait_main_window()
            line = "_NET_WM_WINDOW_TYPE(ATOM) = _NET_WM_WINDOW_TYPE_DIALOG"
            if line not in self.session.properties(window.id).splitlines():
                raise CheckFailed(f"no line {line!r} in xprop's output")

    def check_identity(self):
        with self.program() as app:
            window = app.wait_main_window()
            lines = self.session.properties(window.id).splitlines()
            expected = ['WM_CLASS(STRING) = "odejmowanie", "Odejmowanie"',
                        f"_NET_WM_PID(CARDINAL) = {app.pid}",
                        "WM_PROTOCOLS(ATOM): protocols  WM_DELETE_WINDOW"]
            missing = [line for line in expected if line not in lines]
            if missing:
                raise CheckFailed(f"xprop's output lacks {missing}")
            icon = [line for line in lines if line.startswith("_NET_WM_ICON(CARDINAL) =")]
            if not icon or "Icon (32 x 32):" not in icon[0]:
                raise CheckFailed(f"the icon is not one of 32 x 32: {icon}")

    def check_size(self):
        with self.program() as app:
            window = app.wait_main_window()
            if (window.width, window.height) != CLIENT_SIZE:
                raise CheckFailed(f"the client area is {window.width}x{window.height}")
            return f"{window.width}x{window.height}"

    def check_position(self):
        with self.program() as app:
            window = app.wait_main_window()
            x, y, width, height = self.session.outer_rect(window)
            frame = self.session.frame(window)
            corner = (frame.x - frame.border, frame.y - frame.border)
            if corner != (x, y):
                raise CheckFailed(f"the frame window's corner {corner} is not where "
                                  f"_NET_FRAME_EXTENTS puts it, {(x, y)}")
            if (x, y) != OUTER_CORNER:
                raise CheckFailed(f"the outer top-left corner is at {(x, y)}, "
                                  f"not {OUTER_CORNER}")
            if not self.session.openbox and frame.id != window.id:
                raise CheckFailed(f"without a window manager the window lies in {frame!r}")
            return f"outer {width}x{height}+{x}+{y}, client at {window.x}, {window.y}"

    # the panes

    def check_panes(self):
        with self.program() as app:
            window = app.wait_main_window()
            self.wait_panes(window, self.unpressed())

    def check_press(self, name, press):
        with self.program() as app:
            window = app.wait_main_window()
            before = self.wait_panes(window, self.unpressed())
            self.save_window(before, window, name + "-before")
            press(app, window)
            after = self.wait_panes(window, self.pressed())
            self.save_window(after, window, name + "-after")

    def press_key(self, key):
        def press(app, window):
            app.wait_focus(window)
            self.session.key(key)
        return press

    def press_mouse(self, app, window):
        self.session.click(window.x + BUTTON[0] + BUTTON[2] // 2,
                           window.y + BUTTON[1] + BUTTON[3] // 2)

    # ending

    def check_close(self, close):
        with self.program() as app:
            window = app.wait_main_window()
            close(app, window)
            code = app.wait_exit()
            if code != 0:
                raise CheckFailed(f"exit code {code}" + app.why_not())
            err = app.output(app.stderr).strip()
            if err:
                raise CheckFailed(f"the program wrote to stderr: {err[-400:]}")

    def alt_f4(self, app, window):
        app.wait_focus(window)
        self.session.key("alt+F4")

    def delete_window(self, app, window):
        self.session.run(self.args.send_delete_window, str(window.id))

    def destroy_window(self, app, window):
        # Another client destroys the X window itself.
        self.session.run("xdotool", "windowclose", str(window.id))

    # the display gone or never there

    def check_one_line_and_code(self, app, pattern, what):
        """The program ends with a non-zero code, having said one line that
        matches pattern on stderr."""
        code = app.wait_exit()
        lines = app.output(app.stderr).splitlines()
        if len(lines) != 1 or not re.search(pattern, lines[0]):
            raise CheckFailed(f"expected one line on stderr {what}, got {lines}")
        if code == 0:
            raise CheckFailed(f"exit code 0 after: {lines[0]}")
        return f"exit code {code}: {lines[0]}"

    def check_connection_killed(self):
        with self.program() as app:
            window = app.wait_main_window()
            # The server drops the program's connection.
            self.session.run("xdotool", "windowkill", str(window.id))
            return self.check_one_line_and_code(
                app, re.escape(f'"{self.session.display}"'), "naming the display")

    def check_without_display(self, display):
        env = dict(self.session.env)
        env.pop("DISPLAY")
        if display is not None:
            env["DISPLAY"] = display
            pattern, what = re.escape(f'"{display}"'), "naming the display"
        else:
            pattern, what = r"DISPLAY is not set.*xvfb-run", "saying DISPLAY is not set"
        with self.program(env=env) as app:
            detail = self.check_one_line_and_code(app, pattern, what)
            if app.process.returncode != 1:
                raise CheckFailed(f"exit code {app.process.returncode}, not 1")
            return detail

    def missing_display(self):
        """A display name that no server answers to."""
        number = 64999
        while os.path.exists(f"/tmp/.X11-unix/X{number}"):
            number -= 1
        return f":{number}"

    # the focus cue

    def focus_cue_dots(self, shot, window):
        """The dots of the button's focus rectangle on its top edge, which
        lies 4 pixels inside the button: the button face inverted."""
        x, y, width, _ = BUTTON
        row = shot.row(window.x + x + 4, window.y + y + 4, width - 8)
        dot = bytes(255 - channel for channel in self.background_colour)
        return sum(1 for i in range(0, len(row), 3) if row[i:i + 3] == dot)

    def wait_focus_cue(self, window, dots, when):
        last = {}

        def right():
            last["dots"] = self.focus_cue_dots(self.session.screenshot(), window)
            return last["dots"] == dots
        if not poll_until(right):
            raise CheckFailed(f"{when} the focus rectangle has {last['dots']} dots, "
                              f"not {dots}")

    def check_focus_cue(self):
        """The button's dotted focus rectangle goes while another window has
        the focus and comes back with it. The other window is another X
        client's, xmessage's, under Wine as on Linux: to the user it is
        another program's window like any, and Wine turns the focus leaving
        for it into the deactivation it sends the program's window, which the
        program must answer without waiting for further input."""
        with self.program() as app:
            window = app.wait_main_window()
            self.wait_panes(window, self.unpressed())
            app.wait_focus(window)
            dots = (BUTTON[2] - 8 + 1) // 2
            self.wait_focus_cue(window, dots, "with the focus")
            # Another client's window, clear of ours, takes the focus.
            other = self.session.start(["xmessage", "-geometry", "+900+700", "elsewhere"])
            try:
                def shown():
                    for wid in self.session.search("--class", "Xmessage"):
                        found = self.session.window(wid)
                        if found is not None and found.viewable:
                            return found
                    return None
                found = poll_until(shown)
                if found is None:
                    raise CheckFailed("xmessage showed no window")
                self.session.run("xdotool", "windowfocus", str(found.id))
                self.wait_focus_cue(window, 0, "with another window focused")
                if self.session.wine:
                    # Wine takes a window's activation from the window
                    # manager or the user's click, not from the X focus
                    # alone: a click, clear of the controls.
                    self.session.click(window.x + CLEAR_OF_CONTROLS[0],
                                       window.y + CLEAR_OF_CONTROLS[1])
                else:
                    self.session.run("xdotool", "windowfocus", str(window.id))
                app.wait_focus(window)
                self.wait_focus_cue(window, dots, "focused again")
            finally:
                self.session.stop(other)

    # another density

    def check_dpi_144(self):
        """At 144 dpi the window grows in proportion and every caption shows
        its whole text; the Linux run's screenshot is the README's third."""
        with self.session.screen_density(DPI_144):
            with self.program() as app:
                window = app.wait_main_window()
                if (window.width, window.height) != DPI_144_CLIENT_SIZE:
                    raise CheckFailed(f"the client area is {window.width}x{window.height}, "
                                      f"not {DPI_144_CLIENT_SIZE[0]}x{DPI_144_CLIENT_SIZE[1]}")
                needles = [(caption, self.text_image(caption, DPI_144_CAPTION_HEIGHT))
                           for caption in CAPTIONS]
                last = {}

                def captions_whole():
                    last["shot"] = self.session.screenshot()
                    client = last["shot"].crop(window.x, window.y, window.width, window.height)
                    last["missing"] = [c for c, needle in needles if not contains(client, needle)]
                    return not last["missing"]
                if not poll_until(captions_whole):
                    raise CheckFailed(f"captions not shown whole: {last['missing']}")
                self.save_window(last["shot"], window, "dpi-144")
                return f"{window.width}x{window.height}"

    # the error box

    def check_damaged_form(self):
        path = self.args.damaged_form_program
        name = os.path.basename(path)
        with self.program(path) as app:
            seen = {}

            def look():
                for window in app.session.windows_of(app.pid):
                    seen[window.id] = window
                for wid in self.session.search("--name", "^" + re.escape(MAIN_TITLE) + "$"):
                    seen.setdefault(wid, self.session.window(wid))
                return [w for w in seen.values() if w is not None and w.viewable]

            def box_up():
                if app.process.poll() is not None:
                    return True
                return any(w.name == name for w in look())
            poll_until(box_up)
            shown = [w for w in seen.values() if w is not None]
            if [w.name for w in shown] != [name]:
                raise CheckFailed(f"expected just the error box {name!r}, saw {shown}" +
                                  app.why_not())
            box = shown[0]
            if not box.viewable:
                raise CheckFailed(f"the error box never showed: {box!r}" + app.why_not())
            props = self.session.properties(box.id).splitlines()
            if f'_NET_WM_NAME(UTF8_STRING) = "{name}"' not in props:
                raise CheckFailed("the error box's _NET_WM_NAME is not the program's name")
            # The reader's message under the full-stop rule: it ends in a
            # letter, so the box adds the stop.
            shot = self.wait_box_says(box, DAMAGED_FORM_TEXT, alone=True)
            self.save_window(shot, box, "damaged-form-box")
            app.wait_focus(box)
            self.session.key("Return")
            code = app.wait_exit()
            look()
            if len(seen) != 1:
                raise CheckFailed(f"other windows showed after the box: {list(seen.values())}")
            if code != 0:
                raise CheckFailed(f"exit code {code}" + app.why_not())

    def check_tight_handles(self):
        """The click fails for want of graphics handles: the error box each
        time, the window usable after it, and at the end as many handles as
        before. Under Wine the box is the system's, owned by the window."""
        path = self.args.tight_handles_program
        # The application title: the file's name, less its extension on
        # Windows.
        name = os.path.basename(path)
        if self.session.wine:
            name = os.path.splitext(name)[0]
        with self.program(path) as app:
            def count(what):
                # A Windows program's standard output is a text stream: its
                # lines end in CR LF.
                return re.search(rf"^handles-{what}=(\d+)\r?$", app.output(), re.MULTILINE)
            before = poll_until(lambda: count("before"))
            if not before:
                raise CheckFailed("no handles-before line" + app.why_not())
            window = app.wait_main_window()
            self.wait_panes(window, self.unpressed())
            for attempt in ("first", "second"):
                app.wait_focus(window)
                self.session.key("space")
                box = app.wait_window(name)
                if self.session.wine:
                    shot = self.system_box_shows(app, box, name, "Out of system resources:",
                                                 owned=True, whole=False)
                else:
                    shot = self.wait_box_says(box, "Out of system resources:")
                if attempt == "first":
                    self.save_window(shot, box, "tight-handles-box")
                app.wait_focus(box)
                self.session.key("Return")

                def box_gone():
                    left = self.session.window(box.id)
                    return left is None or not left.viewable
                if not poll_until(box_gone):
                    raise CheckFailed(f"the {attempt} error box stayed after Enter")
                still = self.session.window(window.id)
                if still is None or not still.viewable:
                    raise CheckFailed(f"the main window went with the {attempt} error box" +
                                      app.why_not())
                if self.session.wine and not poll_until(self.main_window_enabled):
                    raise CheckFailed(f"the main window stayed disabled after the {attempt} "
                                      "error box")
                try:
                    self.wait_panes(window, self.unpressed())
                except CheckFailed as failure:
                    raise CheckFailed(f"after the {attempt} error box: {failure}")
            app.wait_focus(window)
            self.session.key("alt+F4")
            code = app.wait_exit()
            if code != 0:
                raise CheckFailed(f"exit code {code}" + app.why_not())
            after = count("after")
            if not after:
                raise CheckFailed("no handles-after line" + app.why_not())
            if after.group(1) != before.group(1):
                raise CheckFailed(f"handles-before={before.group(1)} but "
                                  f"handles-after={after.group(1)}")
            return f"{before.group(1)} handles before and after"

    def report_the_click_and_closing(self):
        """What both programs must do alike: the panes, the three ways of
        pressing the button, and the two ways of closing the window."""
        self.report("panes A and B are the pictures, pane C is background", self.check_panes)
        self.report("Space shows picture C", lambda: self.check_press(
            "space", self.press_key("space")))
        self.report("Enter shows picture C", lambda: self.check_press(
            "enter", self.press_key("Return")))
        self.report("a click shows picture C", lambda: self.check_press(
            "click", self.press_mouse))
        self.report("Alt+F4 ends the program with 0", lambda: self.check_close(self.alt_f4))
        self.report("WM_DELETE_WINDOW ends the program with 0",
                    lambda: self.check_close(self.delete_window))

    def run_all(self):
        self.report("title", self.check_title)
        self.report("WM_NORMAL_HINTS", self.check_size_hints)
        self.report("_MOTIF_WM_HINTS", self.check_frame_hints)
        self.report("window type", self.check_window_type)
        self.report("class, process, protocols and icon", self.check_identity)
        self.report("client size", self.check_size)
        self.report("position", self.check_position)
        self.report_the_click_and_closing()
        self.report("the window destroyed from outside ends the program with 0",
                    lambda: self.check_close(self.destroy_window))
        self.report("a killed connection: one line naming the display, non-zero",
                    self.check_connection_killed)
        self.report("DISPLAY unset: one line, exit code 1",
                    lambda: self.check_without_display(None))
        self.report("a display that is not there: one line naming it, exit code 1",
                    lambda: self.check_without_display(self.missing_display()))
        self.report("the focus rectangle goes while another window has the focus",
                    self.check_focus_cue)
        self.report("at 144 dpi the layout grows and every caption shows whole",
                    self.check_dpi_144)
        self.report("a damaged form shows only the error box", self.check_damaged_form)
        self.report("out of handles: the error box, twice, then a clean end",
                    self.check_tight_handles)

    # under Wine

    def check_title_wine(self):
        """The title, as Wine hands it on, and the application icon, which
        Wine takes from the window's class."""
        with self.program() as app:
            window = app.wait_main_window()
            props = self.session.properties(window.id)
            for expected in (f'_NET_WM_NAME(UTF8_STRING) = "{MAIN_TITLE}"',
                             f'WM_NAME(STRING) = "{MAIN_TITLE}"'):
                if expected not in props.splitlines():
                    raise CheckFailed(f"no line {expected!r} in xprop's output")
            icon = [line for line in props.splitlines()
                    if line.startswith("_NET_WM_ICON(CARDINAL) =")]
            if not icon or "Icon (32 x 32):" not in icon[0]:
                raise CheckFailed(f"the icon is not one of 32 x 32: {icon}")

    def check_outer_rect_wine(self):
        """Where the system has the window, frame included, and what frame:
        the X side has only the client, which Wine places inside it."""
        with self.program() as app:
            window = app.wait_main_window()
            facts = self.session.probe("window", MAIN_TITLE)
            if facts is None:
                raise CheckFailed(f"the system knows no window {MAIN_TITLE!r}")
            left, top, right, bottom = (int(v) for v in facts["outer"].split(","))
            client = tuple(int(v) for v in facts["client"].split(","))
            if client != CLIENT_SIZE:
                raise CheckFailed(f"the system's client is {client}, not {CLIENT_SIZE}")
            if (left, top) != OUTER_CORNER:
                raise CheckFailed(f"the outer top-left corner is at {(left, top)}, "
                                  f"not {OUTER_CORNER}")
            frame = {"dialog_frame": "1", "system_menu": "1", "sizeable": "0",
                     "minimize_box": "0", "maximize_box": "0", "own_icon": "0"}
            wrong = {k: facts.get(k) for k, v in frame.items() if facts.get(k) != v}
            if wrong:
                raise CheckFailed(f"the frame is not a close-only dialog's: {wrong}")
            mapped = f"X window {window.width}x{window.height}+{window.x}+{window.y}"
            if self.session.openbox:
                x, y, width, height = self.session.outer_rect(window)
                mapped += f" in openbox's frame {width}x{height}+{x}+{y}"
            return f"outer {right - left}x{bottom - top}+{left}+{top}; {mapped}"

    def check_damaged_form_wine(self):
        """The system's message box, alone: caption, text, sign and button as
        the system has them; Enter dismisses it and the program ends with 0."""
        path = self.args.damaged_form_program
        name = os.path.splitext(os.path.basename(path))[0]
        with self.program(path) as app:
            seen = {}

            def look():
                for window in app.session.windows_of(app.pid):
                    if window.viewable:
                        seen[window.id] = window
                for wid in self.session.search("--name", "^" + re.escape(MAIN_TITLE) + "$"):
                    window = self.session.window(wid)
                    if window is not None and window.viewable:
                        seen.setdefault(wid, window)
                return seen

            box = app.wait_window(name)
            shot = self.system_box_shows(app, box, name, DAMAGED_FORM_TEXT, owned=False)
            look()
            self.save_window(shot, box, "damaged-form-box")
            app.wait_focus(box)
            self.session.key("Return")
            code = app.wait_exit()
            look()
            if [w.name for w in seen.values()] != [name]:
                raise CheckFailed(f"expected just the error box {name!r}, saw "
                                  f"{list(seen.values())}")
            if code != 0:
                raise CheckFailed(f"exit code {code}" + app.why_not())

    def system_box_shows(self, app, box, name, text, owned, whole=True):
        """The system's message box of that caption, as the system has it:
        the text (with whole False, what it begins with), OK alone, whether
        the main window owns it (and is kept disabled while it shows), and
        the system's error sign on the screen. The screenshot that shows the
        sign."""
        facts = poll_until(lambda: self.session.probe("box", name))
        if facts is None:
            raise CheckFailed(f"the system shows no message box {name!r}" + app.why_not())
        expected = {"caption": name, "buttons": "OK", "owned": "1" if owned else "0"}
        wrong = {k: facts.get(k) for k, v in expected.items() if facts.get(k) != v}
        said = facts.get("text", "")
        if (said != text) if whole else (not said.startswith(text)):
            wrong["text"] = said
        if wrong:
            raise CheckFailed(f"the box is not as it should be: {wrong}")
        if owned and self.main_window_enabled():
            raise CheckFailed("the main window takes input while its error box shows")
        # On the button face or on the window colour, as the system's
        # version has it.
        needles = []
        for index in (COLOR_BTNFACE, COLOR_WINDOW):
            sign = self.session.probe("sign", str(index))
            size = int(sign["size"])
            needles.append(Image(size, size, bytes.fromhex(sign["pixels"])))
        last = {}

        def sign_shown():
            last["shot"] = self.session.screenshot()
            area = last["shot"].crop(box.x, box.y, box.width, box.height)
            return any(contains(area, needle) for needle in needles)
        if not poll_until(sign_shown):
            raise CheckFailed("the box does not show the system's error sign")
        return last["shot"]

    def main_window_enabled(self):
        facts = self.session.probe("window", MAIN_TITLE)
        if facts is None:
            raise CheckFailed(f"the system knows no window {MAIN_TITLE!r}")
        return facts["enabled"] == "1"

    def client_after_space(self, path, env=None, native=False):
        """The client area of a fresh process of the program, once Space has
        shown picture C in it."""
        with self.program(path, env, native) as app:
            window = app.wait_main_window()
            self.wait_panes(window, self.pressed()[:2])
            app.wait_focus(window)
            self.session.key("space")
            shot = self.wait_panes(window, self.pressed())
            return shot.crop(window.x, window.y, *CLIENT_SIZE)

    def check_same_as_linux(self):
        """The Windows program's window beside the Linux program's, pixel for
        pixel: the three panes must agree; the rest is the system's colours
        and its rasteriser's text, and is counted."""
        windows = self.client_after_space(self.args.program)
        linux_env = {k: v for k, v in self.session.env.items() if not k.startswith("WINE")}
        linux = self.client_after_space(self.args.linux_program, linux_env, native=True)
        for label, (x, y) in (("A", PANE_A), ("B", PANE_B), ("C", PANE_C)):
            wrong = differences(windows, x, y, linux.crop(x, y, *PANE_SIZE))
            if wrong:
                raise CheckFailed(f"pane {label} differs from the Linux program's: {wrong}")
        panes = (PANE_A, PANE_B, PANE_C)
        outside = differing = background = 0
        mask = bytearray(len(windows.data))
        linux_background = bytes(BACKGROUND)
        windows_background = bytes(self.background_colour)
        for y in range(CLIENT_SIZE[1]):
            for x in range(CLIENT_SIZE[0]):
                if any(px <= x < px + PANE_SIZE[0] and py <= y < py + PANE_SIZE[1]
                       for px, py in panes):
                    continue
                outside += 1
                i = (y * CLIENT_SIZE[0] + x) * 3
                ours, theirs = windows.data[i:i + 3], linux.data[i:i + 3]
                if ours == theirs:
                    continue
                differing += 1
                if ours == windows_background and theirs == linux_background:
                    background += 1
                else:
                    mask[i:i + 3] = b"\xff\xff\xff"
        for name, image in (("linux-client", linux), ("windows-client", windows),
                            ("client-differences", Image(*CLIENT_SIZE, bytes(mask)))):
            self.session.save_png(image, os.path.join(self.artefacts, name + ".png"))
        return (f"panes A, B and C identical; of the {outside} other pixels {differing} differ: "
                f"{background} the background ({self.background_colour} against {BACKGROUND}), "
                f"{differing - background} text and the button's edges")

    def run_wine_all(self):
        self.report("title and icon", self.check_title_wine)
        self.report("client size", self.check_size)
        self.report("the outer rectangle and the frame, as the system has them",
                    self.check_outer_rect_wine)
        self.report_the_click_and_closing()
        self.report("a damaged form shows only the system's error box",
                    self.check_damaged_form_wine)
        self.report("the focus rectangle goes while another window has the focus",
                    self.check_focus_cue)
        self.report("out of handles: the system's error box, twice, then a clean end",
                    self.check_tight_handles)
        if self.args.linux_program:
            self.report("the same window as the Linux program's", self.check_same_as_linux)
        # Last: it changes the session's registry while it runs.
        self.report("at 144 dpi the layout grows and every caption shows whole",
                    self.check_dpi_144)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--openbox", action="store_true", help="run under openbox")
    parser.add_argument("--program", required=True)
    parser.add_argument("--damaged-form-program", required=True)
    parser.add_argument("--tight-handles-program", required=True)
    parser.add_argument("--send-delete-window", required=True)
    parser.add_argument("--render-box-text", required=True)
    parser.add_argument("--picture-a", required=True)
    parser.add_argument("--picture-b", required=True)
    parser.add_argument("--artefacts", required=True,
                        help="folder for the screenshots, as PNG")
    parser.add_argument("--wine", action="store_true",
                        help="the programs are the Windows ones, run under Wine")
    parser.add_argument("--wine-prefix", help="with --wine: the prepared prefix to copy")
    parser.add_argument("--windows-probe", help="with --wine: the helper program")
    parser.add_argument("--linux-program", help="with --wine: the Linux program to compare with")
    args = parser.parse_args()
    if args.wine and not (args.wine_prefix and args.windows_probe):
        parser.error("--wine needs --wine-prefix and --windows-probe")

    for number in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(number, _on_signal)

    label = ("wine-" if args.wine else "") + ("openbox" if args.openbox else "bare")
    tools = ["Xvfb", "xdotool", "xprop", "xwininfo", "xmessage", "import", "convert"]
    tools += ["openbox"] if args.openbox else []
    tools += ["wine", "wineserver"] if args.wine else []
    missing = [tool for tool in tools if shutil.which(tool) is None]
    if missing:
        print(f"FAIL {label}: missing tools: {' '.join(missing)}")
        return 1

    started = time.monotonic()
    workdir = tempfile.mkdtemp(prefix="odej-e2e-")
    session = Session(args.openbox, workdir, args.wine_prefix if args.wine else None,
                      args.windows_probe)
    try:
        session.open()
        print(f"# {label}: X server {session.display}", flush=True)
        checks = Checks(session, args)
        if args.wine:
            checks.run_wine_all()
        else:
            checks.run_all()
        failures = checks.failures
    except CheckFailed as failure:
        print(f"FAIL {label}: setting up: {failure}", flush=True)
        failures = 1
    except Stop as stop:
        print(f"FAIL {label}: {stop}", flush=True)
        failures = 1
    finally:
        session.close()
        shutil.rmtree(workdir, ignore_errors=True)
    print(f"# {label}: {'all checks passed' if failures == 0 else f'{failures} failed'} "
          f"in {time.monotonic() - started:.1f} s", flush=True)
    return 0 if failures == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
