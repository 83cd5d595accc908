#!/usr/bin/env python3
"""End-to-end checks of odejmowanie on X displays unlike the usual one.

On a session of the end-to-end driver's own (run_e2e.py's Session: its own
Xvfb, of the given depth, with openbox on it for --openbox):

  --depth 16 or 30: the panes as the window opens and after Space, read
      back off the server as its pixel values, against pictures A, B and C
      reduced (or widened) to the visual's channels, each 8-bit component
      scaled to its channel's bits and rounded to the nearest: the pixels
      of the 24-bit run in the display's depth;
  at 24 bits: the window made larger from outside (xdotool windowsize, or
      under openbox full screen through wmctrl), read back whole: the
      form's pixels as before, everything beyond them the background; and,
      without a window manager, two instances of which the second closes,
      after which a click into the first gives it the keyboard, so that
      Space presses its button.

Prints one line a check and exits non-zero if any failed. Standard library
and libX11 (through ctypes) only, on the session, context and layout of the
driver's package (driver/); needs what run_e2e.py needs, and wmctrl for
--openbox.
"""

import argparse
import ctypes
import ctypes.util
import sys
import tempfile

# The driver's modules are read from here, not compiled into the source tree.
sys.dont_write_bytecode = True
from driver.common import CheckFailed, poll_until
from driver.context import Context
from driver.layout import BACKGROUND, BUTTON, CLEAR_OF_CONTROLS, CLIENT_SIZE, PANE_A, PANE_B, PANE_C
from driver.runner import missing_tools, run_in_session, stop_on_signals
from driver.session import Session


class XImage(ctypes.Structure):
    """The leading fields of Xlib's XImage, up to the channel masks."""
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int), ("red_mask", ctypes.c_ulong),
                ("green_mask", ctypes.c_ulong), ("blue_mask", ctypes.c_ulong)]


ALL_PLANES = ctypes.c_ulong(-1).value
Z_PIXMAP = 2
LSB_FIRST = 0


class Pixels:
    """A window's pixel values as the server holds them, and the masks of
    its visual's channels."""

    def __init__(self, width, height, values, masks):
        self.width = width
        self.height = height
        self.values = values
        self.masks = masks

    def at(self, x, y):
        return self.values[y * self.width + x]


class Server:
    """A connection of the checks' own, through libX11, for reading windows'
    pixels as they are: screenshots give 8 bits a channel whatever the
    display holds."""

    def __init__(self, display):
        self.x = ctypes.CDLL(ctypes.util.find_library("X11"))
        self.x.XOpenDisplay.restype = ctypes.c_void_p
        self.x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x.XGetImage.restype = ctypes.POINTER(XImage)
        self.x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                     ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.x.XDestroyImage.argtypes = [ctypes.POINTER(XImage)]
        self.x.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.display = self.x.XOpenDisplay(display.encode())
        if not self.display:
            raise CheckFailed(f"cannot open {display}")

    def close(self):
        self.x.XCloseDisplay(self.display)

    def pixels(self, wid, width, height):
        image = self.x.XGetImage(self.display, wid, 0, 0, width, height, ALL_PLANES, Z_PIXMAP)
        if not image:
            raise CheckFailed(f"cannot read window 0x{wid:x}")
        try:
            i = image.contents
            step = i.bits_per_pixel // 8
            if step not in (2, 4) or i.byte_order != LSB_FIRST:
                raise CheckFailed(f"an image of {i.bits_per_pixel} bits a pixel, byte order "
                                  f"{i.byte_order}, which the checks do not read")
            data = ctypes.string_at(i.data, i.bytes_per_line * height)
            values = []
            for y in range(height):
                row = data[y * i.bytes_per_line:y * i.bytes_per_line + width * step]
                values.extend(int.from_bytes(row[x:x + step], "little")
                              for x in range(0, width * step, step))
            return Pixels(width, height, values, (i.red_mask, i.green_mask, i.blue_mask))
        finally:
            self.x.XDestroyImage(image)


def channel(mask, component):
    """An 8-bit component in the channel of the mask, scaled to its bits and
    rounded to the nearest."""
    shift = (mask & -mask).bit_length() - 1
    top = mask >> shift
    return ((component * top + 127) // 255) << shift


def pixel_of(masks, rgb):
    red, green, blue = rgb
    return channel(masks[0], red) | channel(masks[1], green) | channel(masks[2], blue)


def rgb_at(image, x, y):
    i = (y * image.width + x) * 3
    return tuple(image.data[i:i + 3])


def client(context, window):
    return context.server.pixels(window.id, *CLIENT_SIZE)


def pane_wrong(shown, pane, picture, label):
    """What differs between a pane and a picture in the display's channels;
    None where nothing does."""
    x0, y0 = pane
    for y in range(picture.height):
        for x in range(picture.width):
            expected = pixel_of(shown.masks, rgb_at(picture, x, y))
            got = shown.at(x0 + x, y0 + y)
            if got != expected:
                return (f"pane {label} at ({x}, {y}) holds 0x{got:x}, not 0x{expected:x} "
                        f"(of {rgb_at(picture, x, y)})")
    return None


def wait_pixels(context, window, panes):
    """Reads the window back until the panes (label, place, picture) hold
    their pictures in the display's channels; what it read last."""
    last = {}

    def right():
        shown = client(context, window)
        for label, pane, picture in panes:
            last["wrong"] = pane_wrong(shown, pane, picture, label)
            if last["wrong"]:
                return False
        last["shown"] = shown
        return True
    if not poll_until(right):
        raise CheckFailed(last["wrong"])
    return last["shown"]


def panes_in_depth(context):
    with context.program() as app:
        window = app.wait_main_window()
        wait_pixels(context, window, [("A", PANE_A, context.picture_a),
                                      ("B", PANE_B, context.picture_b),
                                      ("C", PANE_C, context.background)])
        app.wait_focus(window)
        context.session.key("space")
        shown = wait_pixels(context, window, [("A", PANE_A, context.picture_a),
                                              ("B", PANE_B, context.picture_b),
                                              ("C", PANE_C, context.picture_c)])
        return "masks " + ", ".join(f"0x{m:x}" for m in shown.masks)


def made_larger(context):
    session = context.session
    with context.program() as app:
        window = app.wait_main_window()
        form = wait_pixels(context, window, [("A", PANE_A, context.picture_a),
                                             ("B", PANE_B, context.picture_b)])
        if session.openbox:
            session.run("wmctrl", "-i", "-r", str(window.id), "-b", "add,fullscreen")
            poll_until(lambda: "_NET_WM_STATE_FULLSCREEN" in session.text(
                "xprop", "-id", str(window.id), "_NET_WM_STATE"))
        else:
            session.run("xdotool", "windowsize", str(window.id), "800", "600")
        last = {}

        def whole():
            now = session.window(window.id)
            last["size"] = (now.width, now.height)
            if session.openbox and now.x != 0:
                return False
            shown = context.server.pixels(window.id, now.width, now.height)
            background = pixel_of(shown.masks, BACKGROUND)
            for y in range(now.height):
                for x in range(now.width):
                    inside = x < CLIENT_SIZE[0] and y < CLIENT_SIZE[1]
                    expected = form.at(x, y) if inside else background
                    if shown.at(x, y) != expected:
                        last["wrong"] = (f"({x}, {y}) of {now.width}x{now.height} holds "
                                         f"0x{shown.at(x, y):x}, not 0x{expected:x}" +
                                         ("" if inside else " (beyond the form)"))
                        return False
            return True
        if not poll_until(whole):
            raise CheckFailed(last.get("wrong", f"the window stayed at {last.get('size')}"))
        # A click beyond the form presses nothing; the button still does.
        now = session.window(window.id)
        if now.width > CLIENT_SIZE[0]:
            session.click(now.x + CLIENT_SIZE[0] + 20, now.y + BUTTON[1] + 5)
        session.click(now.x + BUTTON[0] + BUTTON[2] // 2, now.y + BUTTON[1] + BUTTON[3] // 2)
        wait_pixels(context, now, [("C", PANE_C, context.picture_c)])
        return f"{now.width}x{now.height}"


def focus_after_another_closes(context):
    session = context.session
    with context.program() as first:
        window = first.wait_main_window()
        first.wait_focus(window)
        with context.program() as second:
            other = second.wait_main_window()
            second.wait_focus(other)
            session.run(context.args.send_delete_window, str(other.id))
            second.wait_exit()
        # The focus went back to the root with the second window.
        if session.focused() == window.id:
            raise CheckFailed("the first window has the keyboard without a click")
        session.click(window.x + CLEAR_OF_CONTROLS[0], window.y + CLEAR_OF_CONTROLS[1])
        first.wait_focus(window)
        session.key("space")
        wait_pixels(context, window, [("C", PANE_C, context.picture_c)])


def run_all(context):
    if context.session.depth != 24:
        context.report("panes A, B and C in the display's own channels", panes_in_depth)
        return
    context.report("made larger from outside: the form as it was, the background beyond",
                   made_larger)
    if not context.session.openbox:
        context.report("a click gives the keyboard back after another window closed",
                       focus_after_another_closes)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--openbox", action="store_true", help="run under openbox")
    parser.add_argument("--depth", type=int, default=24)
    parser.add_argument("--program", required=True)
    parser.add_argument("--send-delete-window", required=True)
    parser.add_argument("--picture-a", required=True)
    parser.add_argument("--picture-b", required=True)
    parser.add_argument("--artefacts", required=True, help="folder for what the checks keep")
    args = parser.parse_args()
    stop_on_signals()
    tools = ["Xvfb", "xdotool", "xprop", "xwininfo"] + (["openbox", "wmctrl"]
                                                        if args.openbox else [])
    label = f"depth {args.depth}" + (" openbox" if args.openbox else " bare")
    if missing_tools(label, tools):
        return 1

    def checks(session):
        context = Context(session, args, label)
        context.server = Server(session.display)
        try:
            run_all(context)
        finally:
            context.server.close()
        return context.failures

    workdir = tempfile.mkdtemp(prefix="odej-display-e2e-")
    session = Session(args.openbox, workdir, depth=args.depth)
    return run_in_session(label, session, workdir, checks)


if __name__ == "__main__":
    sys.exit(main())
