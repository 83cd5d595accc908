"""The window as the window manager and the system see it: its title and
icon, its hints, its type, class and process, its size and its place. On
Linux from the X properties; under Wine, where the X side is Wine's mapping,
the title and icon from X, and the frame and the taskbar button from the
system."""

import os
import re

from .common import CheckFailed
from .context import Check
from .layout import CLIENT_SIZE, MAIN_TITLE, OUTER_CORNER

# Motif frame hints: flag, function and decoration bits.
MWM_HINTS_FUNCTIONS = 1 << 0
MWM_HINTS_DECORATIONS = 1 << 1
MWM_FUNC_MOVE = 1 << 2
MWM_FUNC_CLOSE = 1 << 5
MWM_DECOR_BORDER = 1 << 1
MWM_DECOR_TITLE = 1 << 3
MWM_DECOR_MENU = 1 << 4


def title(context):
    with context.program() as app:
        window = app.wait_main_window()
        props = context.session.properties(window.id)
        for expected in (f'_NET_WM_NAME(UTF8_STRING) = "{MAIN_TITLE}"',
                         f'WM_NAME(STRING) = "{MAIN_TITLE}"',
                         f'_NET_WM_ICON_NAME(UTF8_STRING) = "{MAIN_TITLE}"',
                         f'WM_ICON_NAME(STRING) = "{MAIN_TITLE}"'):
            if expected not in props.splitlines():
                raise CheckFailed(f"no line {expected!r} in xprop's output")


def size_hints(context):
    with context.program() as app:
        window = app.wait_main_window()
        props = context.session.properties(window.id)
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


def frame_hints(context):
    with context.program() as app:
        window = app.wait_main_window()
        props = context.session.properties(window.id)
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


def window_type(context):
    with context.program() as app:
        window = app.wait_main_window()
        line = "_NET_WM_WINDOW_TYPE(ATOM) = _NET_WM_WINDOW_TYPE_DIALOG"
        if line not in context.session.properties(window.id).splitlines():
            raise CheckFailed(f"no line {line!r} in xprop's output")


def identity(context):
    with context.program() as app:
        window = app.wait_main_window()
        lines = context.session.properties(window.id).splitlines()
        expected = ['WM_CLASS(STRING) = "odejmowanie", "Odejmowanie"',
                    f"_NET_WM_PID(CARDINAL) = {app.pid}",
                    "WM_PROTOCOLS(ATOM): protocols  WM_DELETE_WINDOW"]
        missing = [line for line in expected if line not in lines]
        if missing:
            raise CheckFailed(f"xprop's output lacks {missing}")
        icon = [line for line in lines if line.startswith("_NET_WM_ICON(CARDINAL) =")]
        if not icon or "Icon (32 x 32):" not in icon[0]:
            raise CheckFailed(f"the icon is not one of 32 x 32: {icon}")


def client_size(context):
    with context.program() as app:
        window = app.wait_main_window()
        if (window.width, window.height) != CLIENT_SIZE:
            raise CheckFailed(f"the client area is {window.width}x{window.height}")
        return f"{window.width}x{window.height}"


def position(context):
    with context.program() as app:
        window = app.wait_main_window()
        x, y, width, height = context.session.outer_rect(window)
        frame = context.session.frame(window)
        corner = (frame.x - frame.border, frame.y - frame.border)
        if corner != (x, y):
            raise CheckFailed(f"the frame window's corner {corner} is not where "
                              f"_NET_FRAME_EXTENTS puts it, {(x, y)}")
        if (x, y) != OUTER_CORNER:
            raise CheckFailed(f"the outer top-left corner is at {(x, y)}, "
                              f"not {OUTER_CORNER}")
        if not context.session.openbox and frame.id != window.id:
            raise CheckFailed(f"without a window manager the window lies in {frame!r}")
        return f"outer {width}x{height}+{x}+{y}, client at {window.x}, {window.y}"


def title_wine(context):
    """The title, as Wine hands it on, and the application icon, which
    Wine takes from the window's class."""
    with context.program() as app:
        window = app.wait_main_window()
        props = context.session.properties(window.id)
        for expected in (f'_NET_WM_NAME(UTF8_STRING) = "{MAIN_TITLE}"',
                         f'WM_NAME(STRING) = "{MAIN_TITLE}"'):
            if expected not in props.splitlines():
                raise CheckFailed(f"no line {expected!r} in xprop's output")
        icon = [line for line in props.splitlines()
                if line.startswith("_NET_WM_ICON(CARDINAL) =")]
        if not icon or "Icon (32 x 32):" not in icon[0]:
            raise CheckFailed(f"the icon is not one of 32 x 32: {icon}")


def outer_rect_wine(context):
    """Where the system has the window, frame included, and what frame:
    the X side has only the client, which Wine places inside it."""
    with context.program() as app:
        window = app.wait_main_window()
        facts = context.session.probe("window", MAIN_TITLE)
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
        if context.session.openbox:
            x, y, width, height = context.session.outer_rect(window)
            mapped += f" in openbox's frame {width}x{height}+{x}+{y}"
        return f"outer {right - left}x{bottom - top}+{left}+{top}; {mapped}"


def taskbar_wine(context):
    """The program is one button on the taskbar and one entry in the task
    switcher, under the application's title, which names the program there
    as it captions the error box: the application's window's, which owns
    the main window."""
    with context.program() as app:
        app.wait_main_window()
        facts = context.session.probe("taskbar", MAIN_TITLE)
        if facts is None:
            raise CheckFailed(f"the system knows no window {MAIN_TITLE!r}")
        title = os.path.splitext(os.path.basename(context.args.program))[0]
        expected = {"taskbar": title, "owner": title}
        wrong = {k: facts.get(k) for k, v in expected.items() if facts.get(k) != v}
        if wrong:
            raise CheckFailed(f"the taskbar does not show the program as {title!r}: {wrong}")
        return f"one button, {title!r}, owning {MAIN_TITLE!r}"


TITLE = Check("title", title)
SIZE_HINTS = Check("WM_NORMAL_HINTS", size_hints)
FRAME_HINTS = Check("_MOTIF_WM_HINTS", frame_hints)
WINDOW_TYPE = Check("window type", window_type)
IDENTITY = Check("class, process, protocols and icon", identity)
SIZE = Check("client size", client_size)
POSITION = Check("position", position)
TITLE_WINE = Check("title and icon", title_wine)
OUTER_RECT_WINE = Check("the outer rectangle and the frame, as the system has them",
                        outer_rect_wine)
TASKBAR_WINE = Check("one taskbar button, under the application's title", taskbar_wine)
