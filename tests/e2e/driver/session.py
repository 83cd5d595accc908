"""The session the programs run in: an X server of the driver's own, openbox
on it when asked, a Wine session of the driver's own when the programs are
the Windows ones, and the X tools that look at the screen and give input."""

import contextlib
import os
import re
import select
import shutil
import subprocess
import time

from .common import DEADLINE, CheckFailed, die_with_driver, poll_until
from .images import parse_ppm

SCREEN_SIZE = (1280, 1024)
SERVER_DEADLINE = 10.0
# A Wine session starting in a fresh copy of its prefix.
WINE_START_DEADLINE = 60.0
# How often a probe of the Wine session is started before its failure counts.
PROBE_ATTEMPTS = 3
# What Wine is run with: none of its own messages, no crash debugger, and
# no .NET or HTML runtime (which it would offer to download).
WINE_ENVIRONMENT = {"WINEDEBUG": "-all",
                    "WINEDLLOVERRIDES": "mscoree=d;mshtml=d;winedbg.exe=d"}
# Where the user's screen density lies in the registry.
DESKTOP_KEY = "HKCU\\Control Panel\\Desktop"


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

    def start(self, argv, stdout=None, stderr=None, pass_fds=(), env=None, stdin=None):
        process = subprocess.Popen(argv, env=env or self.env, stdin=stdin or subprocess.DEVNULL,
                                   stdout=stdout or subprocess.DEVNULL,
                                   stderr=stderr or subprocess.DEVNULL,
                                   pass_fds=pass_fds, preexec_fn=die_with_driver)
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
                               timeout=DEADLINE, preexec_fn=die_with_driver, check=False)
            except subprocess.TimeoutExpired:
                pass  # its server is the driver's child, stopped below
        for process in reversed(list(self.processes)):
            self.stop(process)

    def log(self, name):
        return open(os.path.join(self.workdir, name), "w+b")

    def call(self, *argv, input=None, timeout=DEADLINE):
        """Runs a short-lived X tool on the session's display."""
        try:
            return subprocess.run(argv, env=self.env, input=input, capture_output=True,
                                  timeout=timeout, preexec_fn=die_with_driver)
        except subprocess.TimeoutExpired:
            raise CheckFailed(f"{argv[0]} took longer than {timeout} s")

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
                                    preexec_fn=die_with_driver)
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
        # Every answer ends with 0, "nothing found" too. A busy machine now
        # and then fails to start a process in the Wine session: a failure
        # is asked again, twice at most, before it counts.
        for _ in range(PROBE_ATTEMPTS):
            result = self.call("wine", self.windows_probe, *argv)
            if result.returncode == 0:
                break
        said = result.stdout.decode("utf-8", errors="replace")
        if result.returncode != 0:
            raise CheckFailed(f"windows_probe {' '.join(argv)} ended with {result.returncode}" +
                              (f": {said.strip()}" if said.strip() else ""))
        facts = {}
        for line in said.splitlines():
            key, _, value = line.partition("=")
            facts[key] = value
        return None if facts.get("found") == "0" else facts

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
