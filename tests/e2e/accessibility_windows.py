#!/usr/bin/env python3
"""The Windows program as a screen reader on Windows sees it, under Wine.

On an Xvfb of its own and in a Wine session of its own (a copy of the
prefix that scripts/test-windows.sh prepares), a probe program in the same
session asks the system's accessibility library (accessibility_probe, on
MSAA's AccessibleObjectFromWindow, AccessibleObjectFromPoint and a WinEvent
hook) what it finds, and checks that:

- the window's client area is a dialog named by the title, with its eight
  objects as children, each with its role, name, states and place on the
  screen, the button focused, default and with "Press" as its action;
- each point over a control finds that control;
- the focus leaves the button with the window's deactivation and comes back
  with its activation, and the hook hears both;
- the button's default action shows picture C, pane C says so, the hook
  hears it, and a screenshot shows picture C in pane C.

Prints one line per check and exits non-zero if any failed.
"""

import argparse
import re
import shutil
import subprocess
import sys
import tempfile
import threading

# The driver's modules are read from here, not compiled into the source tree.
sys.dont_write_bytecode = True
from accessibility_common import (CONTROLS, DEADLINE, client_origin, expect, mapped_window,
                                  open_session, pane_c_wrong, poll_until)
from driver.common import CheckFailed
from driver.layout import CLEAR_OF_CONTROLS, CLIENT_SIZE
from driver.layout import MAIN_TITLE as TITLE
from driver.program import WINE_EXIT_DEADLINE

# How long one question to the probe may take: a program of its own, started
# in the Wine session.
PROBE_DEADLINE = DEADLINE * 3

# MSAA's roles and states, as oleacc.h numbers them.
ROLES = {"image": 0x28, "label": 0x29, "push button": 0x2B}
ROLE_DIALOG = 0x12
STATE_FOCUSED = 0x4
STATE_READONLY = 0x40
STATE_DEFAULT = 0x100
STATE_FOCUSABLE = 0x100000
STATE_UNAVAILABLE = 0x1
STATE_INVISIBLE = 0x8000


class Probe:
    """What the probe program says, asked in the session."""

    def __init__(self, session, path):
        self.session = session
        self.path = path

    def run(self, *argv):
        result = self.session.call("wine", self.path, *argv, timeout=PROBE_DEADLINE)
        return result.returncode, result.stdout.decode("utf-8", errors="replace")

    def tree(self):
        code, out = self.run("tree", TITLE)
        if code != 0:
            raise CheckFailed(f"the probe found no client area of {TITLE!r} ({code})")
        lines = out.splitlines()
        head = dict(pair.split("=") for pair in lines[0].split())
        objects = {}
        for line in lines[1:]:
            facts, _, name = line.partition("|name=")
            match = re.match(r"object (\d+) role=(\d+) state=0x([0-9a-f]+) "
                             r"location=(-?\d+),(-?\d+),(\d+),(\d+) action=(.*) "
                             r"description=(.*)$", facts)
            if not match:
                raise CheckFailed(f"the probe said {line!r}")
            child = int(match.group(1))
            objects[child] = {
                "role": int(match.group(2)), "state": int(match.group(3), 16),
                "location": tuple(int(match.group(i)) for i in range(4, 8)),
                "action": match.group(8), "description": match.group(9), "name": name}
        origin = tuple(int(v) for v in head["origin"].split(","))
        return origin, int(head["children"]), int(head["focus"]), objects

    def point(self, x, y):
        code, out = self.run("point", str(x), str(y))
        if code != 0:
            raise CheckFailed(f"nothing was found at ({x}, {y}) ({code})")
        facts, _, name = out.strip().partition("|name=")
        return int(re.search(r"child=(-?\d+)", facts).group(1)), name

    def press(self, child):
        code, out = self.run("press", TITLE, str(child))
        if code != 0:
            raise CheckFailed(f"the default action of child {child} failed: {out.strip()}")


class Listener:
    """The probe's WinEvent hook, in the background: the events it heard."""

    def __init__(self, session, path):
        self.session = session
        self.process = session.start(session.command(path) + ["events"],
                                     stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        self.heard = []
        self.ready = threading.Event()
        self.thread = threading.Thread(target=self._read, daemon=True)
        self.thread.start()
        if not self.ready.wait(DEADLINE * 3):
            raise CheckFailed("the probe's hook did not start")

    def _read(self):
        for raw in self.process.stdout:
            # The probe writes its lines in text mode: they end in CR LF.
            line = raw.decode("utf-8", errors="replace").rstrip("\r\n")
            if line == "listening":
                self.ready.set()
                continue
            facts, _, name = line.partition("|name=")
            match = re.match(r"event (\w+) child=(-?\d+)", facts)
            if match:
                self.heard.append((match.group(1), int(match.group(2)), name))

    def hears(self, *events):
        return poll_until(lambda: all(e in self.heard for e in events))

    def close(self):
        self.process.stdin.close()
        try:
            self.process.wait(timeout=DEADLINE)
        except subprocess.TimeoutExpired:
            pass  # stopped below
        self.session.stop(self.process)


class Checks:
    def __init__(self, args, session):
        self.args = args
        self.session = session
        self.probe = Probe(session, args.probe)
        self.failures = 0

    def check(self, name, function, listen=False):
        # A hook hears a program's events from the moment it is set, as the
        # system documents it; Wine 8 tells a thread that was already
        # running of a new hook only with some later message, and drops what
        # it raised before. So a check that listens sets its hook before the
        # program starts.
        self.listener = Listener(self.session, self.args.probe) if listen else None
        program = self.session.start(self.session.command(self.args.program))
        window = None
        try:
            window = mapped_window(self.session, TITLE)
            # Without a window manager nobody gives Wine's window the
            # keyboard: the user's part, done from outside.
            self.session.run("xdotool", "windowfocus", "--sync", str(window))
            function(window)
            print(f"ok   {name}")
        except CheckFailed as failure:
            self.failures += 1
            print(f"FAIL {name}: {failure}")
        finally:
            if window is not None:
                self.session.run("xdotool", "windowfocus", "--sync", str(window), check=False)
                self.session.run("xdotool", "key", "alt+F4", check=False)
            try:
                program.wait(timeout=WINE_EXIT_DEADLINE)
            except subprocess.TimeoutExpired:
                pass  # stopped below
            self.session.stop(program)
            if self.listener is not None:
                self.listener.close()

    def focused_tree(self):
        return poll_until(lambda: (lambda t: t if t[2] == len(CONTROLS) else None)(
            self.probe.tree()))

    def the_tree(self, window):
        found = self.focused_tree()
        if not found:
            raise CheckFailed("the button never had the focus")
        origin, children, focus, objects = found
        expect(children, len(CONTROLS), "the client area's children")
        expect(focus, len(CONTROLS), "the child with the focus")
        client = objects[0]
        expect((client["role"], client["name"]), (ROLE_DIALOG, TITLE), "the client area")
        expect(client["location"], (*origin, *CLIENT_SIZE), "the client area's place")
        for child, (ident, role, name, rect) in enumerate(CONTROLS, start=1):
            got = objects[child]
            expect((got["role"], got["name"]), (ROLES[role], name), f"{ident}")
            x, y, w, h = got["location"]
            expect((x, y, w, h), (origin[0] + rect[0], origin[1] + rect[1], rect[2] or w,
                                  rect[3]), f"{ident}'s place on the screen")
            if got["state"] & (STATE_UNAVAILABLE | STATE_INVISIBLE):
                raise CheckFailed(f"{ident} is unavailable or invisible: {got['state']:#x}")
            if role == "label" and not got["state"] & STATE_READONLY:
                raise CheckFailed(f"{ident} is not read-only: {got['state']:#x}")
            # The point in the middle of the control finds it.
            hit = self.probe.point(x + w // 2, y + h // 2)
            expect(hit, (child, name), f"what lies in the middle of {ident}")
        button = objects[len(CONTROLS)]
        want = STATE_FOCUSABLE | STATE_FOCUSED | STATE_DEFAULT
        if button["state"] & want != want:
            raise CheckFailed(f"the button's state is {button['state']:#x}")
        expect(button["action"], "Press", "the button's default action")
        expect(objects[1]["description"], "Brak obrazu", "pane C's description at first")
        expect(objects[2]["description"], "157 × 200 pikseli", "pane A's description")

    def focus_and_the_press(self, window):
        if not self.focused_tree():
            raise CheckFailed("the button never had the focus")
        button = len(CONTROLS)
        listener = self.listener
        # Another client's window takes the focus; a click on the window,
        # clear of its controls, gives it back (Wine takes the activation
        # from a click or a window manager, not from the X focus alone).
        other = self.session.start(["xmessage", "-geometry", "+900+700", "elsewhere"])
        try:
            elsewhere = mapped_window(self.session, "xmessage")
            self.session.run("xdotool", "windowfocus", "--sync", str(elsewhere))
            if not poll_until(lambda: self.probe.tree()[2] == -1):
                raise CheckFailed("the button kept the focus in another window")
            if not listener.hears(("state", button, "Odczytaj")):
                raise CheckFailed(f"the focus left unheard: {listener.heard}")
            del listener.heard[:]
            x, y = client_origin(self.session, window)
            self.session.run("xdotool", "mousemove", "--sync", str(x + CLEAR_OF_CONTROLS[0]),
                             str(y + CLEAR_OF_CONTROLS[1]))
            self.session.run("xdotool", "click", "1")
            if not listener.hears(("focus", button, "Odczytaj")):
                raise CheckFailed(f"the focus came back unheard: {listener.heard}")
        finally:
            self.session.stop(other)

        # The default action: picture C in pane C, told and shown.
        del listener.heard[:]
        self.probe.press(button)
        if not listener.hears(("description", 1, "Obraz C")):
            raise CheckFailed(f"pane C's change was not heard: {listener.heard}")
        _, _, _, objects = self.probe.tree()
        expect(objects[1]["description"], "157 × 200 pikseli", "pane C's description after")
        x, y, _, _ = objects[1]["location"]
        wrong = pane_c_wrong(self.session, x, y, self.args)
        if wrong:
            raise CheckFailed("pane C on the screen: " + wrong)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--probe", required=True)
    parser.add_argument("--wine-prefix", required=True)
    parser.add_argument("--picture-a", required=True)
    parser.add_argument("--picture-b", required=True)
    args = parser.parse_args()
    workdir = tempfile.mkdtemp(prefix="odej-a11y-wine-")
    try:
        session = open_session(workdir, args.wine_prefix)
        try:
            checks = Checks(args, session)
            checks.check("the client area, its objects, their places and what each point finds",
                         checks.the_tree)
            checks.check("the focus follows the activation, and the default action shows "
                         "picture C", checks.focus_and_the_press, listen=True)
        finally:
            session.close()
    finally:
        shutil.rmtree(workdir, ignore_errors=True)
    print(f"{2 - checks.failures} passed, {checks.failures} failed")
    return 1 if checks.failures else 0


if __name__ == "__main__":
    sys.exit(main())
