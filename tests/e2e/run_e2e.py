#!/usr/bin/env python3
"""End-to-end checks of odejmowanie on an X server of their own.

Starts Xvfb (and, with --openbox, the openbox window manager on it), then
runs each check against a fresh process of the program: the window's
properties and place as xprop and xwininfo report them, the panes' pixels
on real screenshots, real key presses and clicks through xdotool, both ways
of closing, the window destroyed and the connection killed by another
client, no display or one that is not there, the focus rectangle while
another client's window has the focus, the error box of a build with a
damaged form and of a build that runs out of graphics handles; pictures of
the user's own: a PNG pair on the command line (natural size and scaled
down), a file dropped on pane B by a drag source of the driver's own that
speaks XDND (xdnd_drop), a drop elsewhere, a damaged file's error box, and
the exit codes of --help and of the refusals. Prints one
line per check and exits non-zero if any failed. Every process it starts is
ended and reaped before it exits, also when a check or the driver fails or
a signal stops it; should the driver itself be killed outright, the kernel
ends them.

With --wine the program is the Windows one, run under Wine in a session of
the driver's own (a copy of a prepared prefix, with its own server, on the
driver's X server), and the checks are those that concern the program
rather than Wine: its title, the client's size, the outer rectangle and the
frame as the system has them (asked of a helper program in the same
session, since the X side shows only Wine's mapping of them), the one
taskbar button under the application's title, the panes
before and after Space, Enter and a click, both ways of closing and a quit
posted to the program's thread by another program, the system's error box
of a build with a damaged form and of a build that runs out of graphics
handles, the focus rectangle while another client's window has the focus,
the user's pictures as on Linux (the pair from a folder whose name has
Polish letters and a space, the drop through Wine's own XDND),
the window at 144 dpi (the user's LogPixels in the session's prefix); and,
given the Linux program, the window next to the Linux one's, pixel for
pixel.

This file reads the command line and picks the checks of each run and
their order; the session, the program under test and the checks are the
modules of driver/, one job a module. Standard library only; needs Xvfb,
xdotool, xprop, xwininfo, xmessage, ImageMagick's import and convert,
openbox for --openbox, and wine and wineserver for --wine.
"""

import argparse
import sys
import tempfile

# The driver's modules are read from here, not compiled into the source tree.
sys.dont_write_bytecode = True
from driver import (arrival_checks, click_checks, closing_checks, comparison_checks, density_checks,
                    display_checks, error_box_checks, focus_checks, window_checks)
from driver.context import Context
from driver.runner import missing_tools, run_in_session, stop_on_signals
from driver.session import Session

# What both programs must do alike: the panes, the three ways of pressing
# the button, and the two ways of closing the window.
CLICK_AND_CLOSING = [
    click_checks.PANES,
    click_checks.SPACE,
    click_checks.ENTER,
    click_checks.CLICK,
    closing_checks.ALT_F4,
    closing_checks.DELETE_WINDOW,
]

# Pictures of the user's own, from the command line and dropped.
ARRIVALS = [
    arrival_checks.EXIT_CODES,
    arrival_checks.PAIR,
    arrival_checks.LARGER_PAIR,
    arrival_checks.DROP_ON_PANE_B,
    arrival_checks.DROP_ELSEWHERE,
    arrival_checks.DAMAGED_FILE,
]

LINUX_CHECKS = [
    window_checks.TITLE,
    window_checks.SIZE_HINTS,
    window_checks.FRAME_HINTS,
    window_checks.WINDOW_TYPE,
    window_checks.IDENTITY,
    window_checks.SIZE,
    window_checks.POSITION,
    *CLICK_AND_CLOSING,
    closing_checks.DESTROYED,
    display_checks.CONNECTION_KILLED,
    display_checks.DISPLAY_UNSET,
    display_checks.DISPLAY_MISSING,
    focus_checks.FOCUS_CUE,
    density_checks.DPI_144_CHECK,
    error_box_checks.DAMAGED_FORM,
    error_box_checks.TIGHT_HANDLES,
    *ARRIVALS,
]


def wine_checks(args):
    """The checks of the run under Wine; beside the Linux program, if given,
    the comparison with its window."""
    return [
        window_checks.TITLE_WINE,
        window_checks.SIZE,
        window_checks.OUTER_RECT_WINE,
        window_checks.TASKBAR_WINE,
        *CLICK_AND_CLOSING,
        closing_checks.QUIT_POSTED,
        error_box_checks.DAMAGED_FORM_WINE,
        focus_checks.FOCUS_CUE,
        error_box_checks.TIGHT_HANDLES_WINE,
        *([comparison_checks.SAME_AS_LINUX] if args.linux_program else []),
        *ARRIVALS,
        # Last: it changes the session's registry while it runs.
        density_checks.DPI_144_CHECK,
    ]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--openbox", action="store_true", help="run under openbox")
    parser.add_argument("--program", required=True)
    parser.add_argument("--damaged-form-program", required=True)
    parser.add_argument("--tight-handles-program", required=True)
    parser.add_argument("--send-delete-window", required=True)
    parser.add_argument("--render-box-text", required=True)
    parser.add_argument("--xdnd-drop", required=True,
                        help="the drag source that drops files on the window (a Linux program)")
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

    stop_on_signals()
    label = ("wine-" if args.wine else "") + ("openbox" if args.openbox else "bare")
    tools = ["Xvfb", "xdotool", "xprop", "xwininfo", "xmessage", "import", "convert"]
    tools += ["openbox"] if args.openbox else []
    tools += ["wine", "wineserver"] if args.wine else []
    if missing_tools(label, tools):
        return 1

    def checks(session):
        context = Context(session, args)
        context.run(wine_checks(args) if args.wine else LINUX_CHECKS)
        return context.failures

    workdir = tempfile.mkdtemp(prefix="odej-e2e-")
    session = Session(args.openbox, workdir, args.wine_prefix if args.wine else None,
                      args.windows_probe)
    return run_in_session(label, session, workdir, checks)


if __name__ == "__main__":
    sys.exit(main())
