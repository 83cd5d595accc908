#!/usr/bin/env python3
"""The Linux program as assistive technology sees it, end to end.

On an Xvfb of its own and in a D-Bus session of its own (dbus-run-session,
whose bus starts the accessibility bus launcher and the registry on demand),
a client that is not the program's, pyatspi, which screen readers build on,
checks that:

- without a session bus the program starts as ever and prints nothing;
- with accessibility off it does not appear on the accessibility bus, and
  once it is turned on it registers by itself;
- the application, its dialog and every control are there with their names,
  roles, states, places on the screen and relations; each point over a
  control finds that control;
- the focus leaves the button and comes back with the window's activation,
  and the client hears both, with the window's deactivation and activation;
- the button's action "press" shows picture C, pane C says so, the client
  hears it, and a screenshot shows picture C in pane C;
- the application leaves the bus when the window is closed.

Run it with a Python that has pyatspi (Debian's python3-pyatspi); it puts
itself in a D-Bus session of its own. Prints one line per check and exits
non-zero if any failed.
"""

import argparse
import os
import re
import select
import shutil
import subprocess
import sys
import tempfile
import time

APP_NAME = "odejmowanie"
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


class Checks:
    def __init__(self, args, screen, workdir):
        self.args = args
        self.screen = screen
        self.workdir = workdir
        self.failures = 0
        self.program = None

    def check(self, name, function):
        try:
            function()
            print(f"ok   {name}")
        except CheckFailed as failure:
            self.failures += 1
            print(f"FAIL {name}: {failure}")
        finally:
            self.stop_program()

    # the program

    def start_program(self, env):
        self.stderr = open(os.path.join(self.workdir, "program.err"), "w+b")
        self.program = subprocess.Popen([self.args.program], env=env, stdin=subprocess.DEVNULL,
                                        stdout=subprocess.DEVNULL, stderr=self.stderr)
        return self.screen.window(TITLE)

    def stop_program(self):
        if self.program is not None and self.program.poll() is None:
            self.program.terminate()
            self.program.wait()
        self.program = None

    def close_program(self, window):
        # Alt+F4 closes the window where no window manager runs.
        self.screen.run("xdotool", "windowfocus", "--sync", str(window))
        self.screen.run("xdotool", "key", "alt+F4")
        try:
            code = self.program.wait(timeout=DEADLINE)
        except subprocess.TimeoutExpired:
            raise CheckFailed("the program did not end when its window was closed")
        if code != 0:
            raise CheckFailed(f"the program ended with {code}")

    # the accessibility bus

    def set_enabled(self, enabled):
        subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus",
                        "/org/a11y/bus", "org.freedesktop.DBus.Properties.Set",
                        "string:org.a11y.Status", "string:IsEnabled",
                        "variant:boolean:" + ("true" if enabled else "false")],
                       check=True, capture_output=True, timeout=DEADLINE)

    def application(self):
        import pyatspi
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name == APP_NAME:
                return app
        return None

    # the checks

    def without_a_bus(self):
        env = dict(self.screen.env)
        for name in ("DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS"):
            env.pop(name, None)
        env["XDG_RUNTIME_DIR"] = tempfile.mkdtemp(dir=self.workdir)
        window = self.start_program(env)
        self.close_program(window)
        self.stderr.seek(0)
        said = self.stderr.read().decode(errors="replace")
        if said:
            raise CheckFailed(f"the program printed {said!r}")

    def registers_once_accessibility_is_on(self):
        self.set_enabled(False)
        window = self.start_program(self.screen.env)
        # Its question about the bus is answered long before the window is
        # painted; half a second more leaves no doubt.
        if poll_until(self.application, deadline=0.5):
            raise CheckFailed("the program is on the bus with accessibility off")
        self.set_enabled(True)
        if not poll_until(self.application):
            raise CheckFailed("the program did not register once accessibility was on")
        self.close_program(window)
        if not poll_until(lambda: self.application() is None):
            raise CheckFailed("the application stayed on the bus after its window closed")

    def the_tree(self):
        import pyatspi
        self.set_enabled(True)
        window = self.start_program(self.screen.env)
        app = poll_until(self.application)
        if app is None:
            raise CheckFailed("the program is not on the accessibility bus")
        origin = self.screen.client_origin(window)
        expect(app.getRoleName(), "application", "the application's role")
        expect(app.childCount, 1, "the application's windows")
        dialog = app.getChildAtIndex(0)
        expect(dialog.getRoleName(), "dialog", "the window's role")
        expect(dialog.name, TITLE, "the window's name")
        states = dialog.getState()
        for state in (pyatspi.STATE_ACTIVE, pyatspi.STATE_SHOWING, pyatspi.STATE_VISIBLE,
                      pyatspi.STATE_ENABLED):
            if not states.contains(state):
                raise CheckFailed(f"the window is not {state}")
        expect(extents(dialog, pyatspi.DESKTOP_COORDS), (*origin, *CLIENT_SIZE),
               "the window's place on the screen")
        expect(extents(dialog, pyatspi.WINDOW_COORDS), (0, 0, *CLIENT_SIZE),
               "the window's place in itself")
        expect(dialog.childCount, len(CONTROLS), "the window's objects")
        objects = {}
        for index, (ident, role, name, rect) in enumerate(CONTROLS):
            child = dialog.getChildAtIndex(index)
            objects[ident] = child
            expect(child.get_accessible_id(), ident, f"object {index}")
            expect(child.getRoleName(), role, f"{ident}'s role")
            expect(child.name, name, f"{ident}'s name")
            expect(child.getIndexInParent(), index, f"{ident}'s index")
            expect(child.parent.name, TITLE, f"{ident}'s parent")
            if not child.getState().contains(pyatspi.STATE_SHOWING):
                raise CheckFailed(f"{ident} is not showing")
            x, y, w, h = extents(child, pyatspi.DESKTOP_COORDS)
            want = (origin[0] + rect[0], origin[1] + rect[1], rect[2] or w, rect[3])
            expect((x, y, w, h), want, f"{ident}'s place on the screen")
            expect(extents(child, pyatspi.WINDOW_COORDS), (rect[0], rect[1], w, h),
                   f"{ident}'s place in the window")
            # The point in the middle of the control finds it.
            hit = dialog.queryComponent().getAccessibleAtPoint(x + w // 2, y + h // 2,
                                                               pyatspi.DESKTOP_COORDS)
            if hit is None or hit.get_accessible_id() != ident:
                raise CheckFailed(f"the middle of {ident} finds "
                                  f"{hit.get_accessible_id() if hit else None}")
        for pane, label in LABELS.items():
            expect(targets(objects[pane], pyatspi.RELATION_LABELLED_BY), [label],
                   f"what labels {pane}")
            expect(targets(objects[label], pyatspi.RELATION_LABEL_FOR), [pane],
                   f"what {label} labels")
        for pane in ("Image2", "Image3"):
            expect(objects[pane].description, "157 × 200 pikseli", f"{pane}'s description")
            expect(tuple(objects[pane].queryImage().getImageSize()), (157, 200),
                   f"{pane}'s picture")
        expect(objects["Image1"].description, "Brak obrazu", "pane C's description at first")
        button = objects["Button1"]
        for state in (pyatspi.STATE_FOCUSABLE, pyatspi.STATE_FOCUSED, pyatspi.STATE_IS_DEFAULT,
                      pyatspi.STATE_ENABLED, pyatspi.STATE_SENSITIVE):
            if not button.getState().contains(state):
                raise CheckFailed(f"the button is not {state}")
        action = button.queryAction()
        expect((action.nActions, action.getName(0)), (1, "press"), "the button's action")
        self.close_program(window)

    def focus_and_the_click(self):
        import pyatspi
        from gi.repository import GLib
        self.set_enabled(True)
        heard = []
        listener = lambda e: heard.append((e.type, e.source.get_accessible_id() if e.source
                                           else None, e.detail1))
        kinds = ("object:state-changed:focused", "window:activate", "window:deactivate",
                 "object:visible-data-changed", "object:property-change:accessible-description")
        pyatspi.Registry.registerEventListener(listener, *kinds)
        context = GLib.MainContext.default()

        def pump():
            while context.iteration(False):
                pass

        try:
            window = self.start_program(self.screen.env)
            app = poll_until(self.application)
            if app is None:
                raise CheckFailed("the program is not on the accessibility bus")
            dialog = app.getChildAtIndex(0)
            form = dialog.get_accessible_id()
            button = dialog.getChildAtIndex(7)
            pane_c = dialog.getChildAtIndex(0)
            self.screen.run("xdotool", "windowfocus", "--sync", str(window))

            def hears(*events):
                return lambda: all(e in heard for e in events)

            # Another client's window takes the focus, and gives it back.
            other = subprocess.Popen(["xmessage", "-geometry", "+700+700", "elsewhere"],
                                     env=self.screen.env, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL)
            try:
                elsewhere = self.screen.window("xmessage")
                del heard[:]
                self.screen.run("xdotool", "windowfocus", "--sync", str(elsewhere))
                lost = (("object:state-changed:focused", "Button1", 0),
                        ("window:deactivate", form, 0))
                if not poll_until(hears(*lost), pump=pump):
                    raise CheckFailed(f"the focus left unheard: {heard}")
                if button.getState().contains(pyatspi.STATE_FOCUSED):
                    raise CheckFailed("the button keeps the focus in another window")
                del heard[:]
                self.screen.run("xdotool", "windowfocus", "--sync", str(window))
                back = (("window:activate", form, 0),
                        ("object:state-changed:focused", "Button1", 1))
                if not poll_until(hears(*back), pump=pump):
                    raise CheckFailed(f"the focus came back unheard: {heard}")
                order = [e for e in heard if e in back]
                expect(order, list(back), "the window active before its button has the focus")
            finally:
                other.terminate()
                other.wait()

            # The button's action: picture C in pane C, told and shown.
            del heard[:]
            if not button.queryAction().doAction(0):
                raise CheckFailed("the button's action was refused")
            told = (("object:visible-data-changed", "Image1", 0),
                    ("object:property-change:accessible-description", "Image1", 0))
            if not poll_until(hears(*told), pump=pump):
                raise CheckFailed(f"pane C's change was not heard: {heard}")
            expect(pane_c.description, "157 × 200 pikseli", "pane C's description after")
            expect(tuple(pane_c.queryImage().getImageSize()), (157, 200), "pane C's picture")
            x, y, _, _ = extents(pane_c, pyatspi.DESKTOP_COORDS)
            want = picture_c(read_bmp(self.args.picture_a), read_bmp(self.args.picture_b))
            shown = lambda: differs(self.screen.screenshot(), x, y, want) is None
            if not poll_until(shown):
                raise CheckFailed("pane C on the screen: " +
                                  differs(self.screen.screenshot(), x, y, want))
            self.close_program(window)
        finally:
            pyatspi.Registry.deregisterEventListener(listener, *kinds)


def extents(accessible, coords):
    e = accessible.queryComponent().getExtents(coords)
    return (e.x, e.y, e.width, e.height)


def targets(accessible, relation_type):
    for relation in accessible.getRelationSet():
        if relation.getRelationType() == relation_type:
            return [relation.getTarget(i).get_accessible_id()
                    for i in range(relation.getNTargets())]
    return []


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


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--picture-a", required=True)
    parser.add_argument("--picture-b", required=True)
    parser.add_argument("--in-session", action="store_true", help=argparse.SUPPRESS)
    args = parser.parse_args()
    if not args.in_session:
        # A session bus of the test's own, which starts the accessibility bus
        # launcher and the registry when they are first asked for.
        runtime = tempfile.mkdtemp(prefix="odej-a11y-")
        env = dict(os.environ, XDG_RUNTIME_DIR=runtime, NO_AT_BRIDGE="1")
        env.pop("AT_SPI_BUS_ADDRESS", None)
        try:
            return subprocess.run(["dbus-run-session", "--", sys.executable, __file__,
                                   "--in-session", *sys.argv[1:]], env=env).returncode
        finally:
            shutil.rmtree(runtime, ignore_errors=True)
    workdir = os.environ["XDG_RUNTIME_DIR"]
    screen = Screen(workdir)
    try:
        checks = Checks(args, screen, workdir)
        checks.check("without a session bus the program starts and says nothing",
                     checks.without_a_bus)
        checks.check("with accessibility off it stays off the bus, and registers once it is on",
                     checks.registers_once_accessibility_is_on)
        checks.check("every object with its name, role, states, place and relations",
                     checks.the_tree)
        checks.check("the focus follows the activation, and the button's action shows picture C",
                     checks.focus_and_the_click)
    finally:
        screen.close()
    print(f"{4 - checks.failures} passed, {checks.failures} failed")
    return 1 if checks.failures else 0


if __name__ == "__main__":
    sys.exit(main())
