"""What the end-to-end runs of the program under assistive technology share,
on Linux (accessibility_linux.py) and under Wine (accessibility_windows.py):
the window's objects as the layout places them, an X server of the run's
own with its tools, and picture C as the stored pair gives it.
"""

import os
import re
import select
import subprocess
import time

TITLE = "Odejmowanie bitmap."
CLIENT_SIZE = (508, 353)
SCREEN_SIZE = (1280, 1024)
BLUE = 0x00FF0000
DEADLINE = 10.0
POLL = 0.02
EXPLANATION = (
    "Obraz A i obraz B na pozór nie różnią się od siebie. Jednak jeśli dokładniej się przyjżymy "
    "to zauważymy, że na obrazie B znajduje się ledwie widoczny tekst. Naciśnięcie przycisku "
    "'Odczytaj' spowoduje wyświetlenie w okienku 'Obraz C' różnicy jaka występuje między "
    "obrazem A i B.")
# The window's objects in their order: id, role, name, client rectangle at
# 96 dpi (the captions size themselves to their text, so only their left and
# top are the layout's).
CONTROLS = [
    ("Image1", "image", "Obraz C", (340, 110, 157, 200)),
    ("Image2", "image", "Obraz A", (10, 110, 157, 200)),
    ("Image3", "image", "Obraz B", (175, 110, 157, 200)),
    ("Label1", "label", "Obraz A", (10, 90, None, 15)),
    ("Label2", "label", "Obraz B", (175, 90, None, 15)),
    ("Label3", "label", "Obraz C", (340, 90, None, 15)),
    ("Label4", "label", EXPLANATION, (0, 0, 508, 73)),
    ("Button1", "push button", "Odczytaj", (10, 320, 487, 25)),
]
# Which caption names which pane.
LABELS = {"Image2": "Label1", "Image3": "Label2", "Image1": "Label3"}


class CheckFailed(Exception):
    pass


def poll_until(condition, deadline=DEADLINE, pump=None):
    end = time.monotonic() + deadline
    while True:
        if pump:
            pump()
        value = condition()
        if value or time.monotonic() >= end:
            return value
        time.sleep(POLL)


def read_bmp(path):
    """A 24-bit bottom-up BMP as rows of (r, g, b) bytes."""
    with open(path, "rb") as f:
        data = f.read()
    offset = int.from_bytes(data[10:14], "little")
    width = int.from_bytes(data[18:22], "little")
    height = int.from_bytes(data[22:26], "little")
    stride = (width * 3 + 3) // 4 * 4
    rows = []
    for y in range(height):
        start = offset + (height - 1 - y) * stride
        bgr = data[start:start + width * 3]
        rows.append(bytes(c for p in range(width)
                          for c in (bgr[3 * p + 2], bgr[3 * p + 1], bgr[3 * p])))
    return width, height, rows


def picture_c(a, b):
    """Each pixel B - A + blue on the packed colour values, as rgb rows."""
    width, height, rows_a = a
    _, _, rows_b = b
    rows = []
    for y in range(height):
        row = bytearray()
        for x in range(width):
            ra, ga, ba = rows_a[y][3 * x:3 * x + 3]
            rb, gb, bb = rows_b[y][3 * x:3 * x + 3]
            c = (rb | gb << 8 | bb << 16) - (ra | ga << 8 | ba << 16) + BLUE
            if not 0 <= c <= 0xFFFFFF:
                raise CheckFailed(f"the stored pair gives no plain colour at ({x}, {y})")
            row += bytes((c & 0xFF, c >> 8 & 0xFF, c >> 16))
        rows.append(bytes(row))
    return width, height, rows


class Screen:
    """An X server of the test's own and the X tools run on it."""

    def __init__(self, workdir):
        self.workdir = workdir
        self.env = dict(os.environ)
        self.env.pop("XAUTHORITY", None)
        self.env.pop("WAYLAND_DISPLAY", None)
        read_end, write_end = os.pipe()
        self.server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "%dx%dx24" % SCREEN_SIZE,
             "-nolisten", "tcp", "-noreset"],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            pass_fds=(write_end,))
        os.close(write_end)
        number = b""
        end = time.monotonic() + DEADLINE
        while not number.endswith(b"\n"):
            left = end - time.monotonic()
            if left <= 0 or not select.select([read_end], [], [], left)[0]:
                raise CheckFailed("Xvfb did not say its display in time")
            chunk = os.read(read_end, 16)
            if not chunk:
                raise CheckFailed("Xvfb ended before it said its display")
            number += chunk
        os.close(read_end)
        self.env["DISPLAY"] = ":" + number.decode().strip()

    def close(self):
        self.server.terminate()
        self.server.wait()

    def run(self, *argv, check=True):
        result = subprocess.run(argv, env=self.env, capture_output=True, timeout=DEADLINE)
        if check and result.returncode != 0:
            raise CheckFailed(f"{argv[0]} failed: {result.stderr.decode(errors='replace')}")
        return result.stdout.decode(errors="replace")

    def window(self, title):
        """The X window with that title, once it is mapped; its id."""
        found = poll_until(lambda: self.run("xdotool", "search", "--onlyvisible", "--name",
                                            "^" + re.escape(title) + "$", check=False).split())
        if not found:
            raise CheckFailed(f"no window {title!r} was mapped")
        return int(found[0])

    def client_origin(self, window):
        info = self.run("xwininfo", "-id", str(window))
        x = int(re.search(r"Absolute upper-left X:\s+(-?\d+)", info).group(1))
        y = int(re.search(r"Absolute upper-left Y:\s+(-?\d+)", info).group(1))
        return x, y

    def screenshot(self):
        """The whole screen as rows of rgb bytes."""
        data = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"],
                              env=self.env, capture_output=True, timeout=DEADLINE,
                              check=True).stdout
        match = re.match(rb"P6\s+(\d+)\s+(\d+)\s+255\s", data)
        width, height = int(match.group(1)), int(match.group(2))
        pixels = data[match.end():]
        return width, height, [pixels[y * width * 3:(y + 1) * width * 3] for y in range(height)]


def expect(got, want, what):
    if got != want:
        raise CheckFailed(f"{what}: {got!r}, expected {want!r}")


def differs(shot, x, y, picture):
    width, height, rows = picture
    _, _, shown = shot
    for r in range(height):
        got = shown[y + r][3 * x:3 * (x + width)]
        if got != rows[r]:
            return f"row {r} differs"
    return None
