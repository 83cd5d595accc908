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
import shutil
import subprocess
import sys
import tempfile

# The driver's modules are read from here, not compiled into the source tree.
sys.dont_write_bytecode = True
from accessibility_common import (CONTROLS, DEADLINE, LABELS, client_origin, expect,
                                  mapped_window, open_session, pane_c_wrong, poll_until)
from driver.common import CheckFailed
from driver.layout import CLIENT_SIZE
from driver.layout import MAIN_TITLE as TITLE

APP_NAME = "odejmowanie"


class Checks:
    def __init__(self, args, session, workdir):
        self.args = args
        self.session = session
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
        self.stderr = self.session.log("program.err")
        self.program = self.session.start([self.args.program], stderr=self.stderr, env=env)
        return mapped_window(self.session, TITLE)

    def stop_program(self):
        if self.program is not None:
            self.session.stop(self.program)
            self.stderr.close()
        self.program = None

    def close_program(self, window):
        # Alt+F4 closes the window where no window manager runs.
        self.session.run("xdotool", "windowfocus", "--sync", str(window))
        self.session.run("xdotool", "key", "alt+F4")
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
        env = dict(self.session.env)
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
        window = self.start_program(self.session.env)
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
        window = self.start_program(self.session.env)
        app = poll_until(self.application)
        if app is None:
            raise CheckFailed("the program is not on the accessibility bus")
        origin = client_origin(self.session, window)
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
            window = self.start_program(self.session.env)
            app = poll_until(self.application)
            if app is None:
                raise CheckFailed("the program is not on the accessibility bus")
            dialog = app.getChildAtIndex(0)
            form = dialog.get_accessible_id()
            button = dialog.getChildAtIndex(7)
            pane_c = dialog.getChildAtIndex(0)
            self.session.run("xdotool", "windowfocus", "--sync", str(window))

            def hears(*events):
                return lambda: all(e in heard for e in events)

            # Another client's window takes the focus, and gives it back.
            other = self.session.start(["xmessage", "-geometry", "+700+700", "elsewhere"])
            try:
                elsewhere = mapped_window(self.session, "xmessage")
                del heard[:]
                self.session.run("xdotool", "windowfocus", "--sync", str(elsewhere))
                lost = (("object:state-changed:focused", "Button1", 0),
                        ("window:deactivate", form, 0))
                if not poll_until(hears(*lost), pump=pump):
                    raise CheckFailed(f"the focus left unheard: {heard}")
                if button.getState().contains(pyatspi.STATE_FOCUSED):
                    raise CheckFailed("the button keeps the focus in another window")
                del heard[:]
                self.session.run("xdotool", "windowfocus", "--sync", str(window))
                back = (("window:activate", form, 0),
                        ("object:state-changed:focused", "Button1", 1))
                if not poll_until(hears(*back), pump=pump):
                    raise CheckFailed(f"the focus came back unheard: {heard}")
                order = [e for e in heard if e in back]
                expect(order, list(back), "the window active before its button has the focus")
            finally:
                self.session.stop(other)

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
            wrong = pane_c_wrong(self.session, x, y, self.args)
            if wrong:
                raise CheckFailed("pane C on the screen: " + wrong)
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
    session = open_session(workdir)
    try:
        checks = Checks(args, session, workdir)
        checks.check("without a session bus the program starts and says nothing",
                     checks.without_a_bus)
        checks.check("with accessibility off it stays off the bus, and registers once it is on",
                     checks.registers_once_accessibility_is_on)
        checks.check("every object with its name, role, states, place and relations",
                     checks.the_tree)
        checks.check("the focus follows the activation, and the button's action shows picture C",
                     checks.focus_and_the_click)
    finally:
        session.close()
    print(f"{4 - checks.failures} passed, {checks.failures} failed")
    return 1 if checks.failures else 0


if __name__ == "__main__":
    sys.exit(main())
