"""The display gone or never there: the program says so in one line on
stderr and ends with a non-zero code rather than as if all went well."""

import os
import re

from .common import CheckFailed
from .context import Check


def one_line_and_code(app, pattern, what):
    """The program ends with a non-zero code, having said one line that
    matches pattern on stderr."""
    code = app.wait_exit()
    lines = app.output(app.stderr).splitlines()
    if len(lines) != 1 or not re.search(pattern, lines[0]):
        raise CheckFailed(f"expected one line on stderr {what}, got {lines}")
    if code == 0:
        raise CheckFailed(f"exit code 0 after: {lines[0]}")
    return f"exit code {code}: {lines[0]}"


def connection_killed(context):
    with context.program() as app:
        window = app.wait_main_window()
        # The server drops the program's connection.
        context.session.run("xdotool", "windowkill", str(window.id))
        return one_line_and_code(
            app, re.escape(f'"{context.session.display}"'), "naming the display")


def without_display(context, display):
    """Started with DISPLAY unset (display None) or naming display."""
    env = dict(context.session.env)
    env.pop("DISPLAY")
    if display is not None:
        env["DISPLAY"] = display
        pattern, what = re.escape(f'"{display}"'), "naming the display"
    else:
        pattern, what = r"DISPLAY is not set.*xvfb-run", "saying DISPLAY is not set"
    with context.program(env=env) as app:
        detail = one_line_and_code(app, pattern, what)
        if app.process.returncode != 1:
            raise CheckFailed(f"exit code {app.process.returncode}, not 1")
        return detail


def missing_display():
    """A display name that no server answers to."""
    number = 64999
    while os.path.exists(f"/tmp/.X11-unix/X{number}"):
        number -= 1
    return f":{number}"


CONNECTION_KILLED = Check("a killed connection: one line naming the display, non-zero",
                          connection_killed)
DISPLAY_UNSET = Check("DISPLAY unset: one line, exit code 1",
                      lambda context: without_display(context, None))
DISPLAY_MISSING = Check("a display that is not there: one line naming it, exit code 1",
                        lambda context: without_display(context, missing_display()))
