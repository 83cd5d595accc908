"""The Windows program's window beside the Linux program's, in the same
session, after the same press of the button."""

import os

from .common import CheckFailed
from .context import Check
from .images import Image, differences
from .layout import BACKGROUND, CLIENT_SIZE, PANE_A, PANE_B, PANE_C, PANE_SIZE
from .panes import pressed, wait_panes


def client_after_space(context, path, env=None, native=False):
    """The client area of a fresh process of the program, once Space has
    shown picture C in it."""
    with context.program(path, env, native) as app:
        window = app.wait_main_window()
        wait_panes(context, window, pressed(context)[:2])
        app.wait_focus(window)
        context.session.key("space")
        shot = wait_panes(context, window, pressed(context))
        return shot.crop(window.x, window.y, *CLIENT_SIZE)


def same_as_linux(context):
    """The Windows program's window beside the Linux program's, pixel for
    pixel: the three panes must agree; the rest is the system's colours
    and its rasteriser's text, and is counted."""
    windows = client_after_space(context, context.args.program)
    linux_env = {k: v for k, v in context.session.env.items() if not k.startswith("WINE")}
    linux = client_after_space(context, context.args.linux_program, linux_env, native=True)
    for label, (x, y) in (("A", PANE_A), ("B", PANE_B), ("C", PANE_C)):
        wrong = differences(windows, x, y, linux.crop(x, y, *PANE_SIZE))
        if wrong:
            raise CheckFailed(f"pane {label} differs from the Linux program's: {wrong}")
    panes = (PANE_A, PANE_B, PANE_C)
    outside = differing = background = 0
    mask = bytearray(len(windows.data))
    linux_background = bytes(BACKGROUND)
    windows_background = bytes(context.background_colour)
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
        context.session.save_png(image, os.path.join(context.artefacts, name + ".png"))
    return (f"panes A, B and C identical; of the {outside} other pixels {differing} differ: "
            f"{background} the background ({context.background_colour} against {BACKGROUND}), "
            f"{differing - background} text and the button's edges")


SAME_AS_LINUX = Check("the same window as the Linux program's", same_as_linux)
