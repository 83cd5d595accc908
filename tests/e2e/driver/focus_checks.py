"""The keyboard focus: the button's dotted focus rectangle shows while the
window has the focus, goes while another window has it, and comes back."""

from .common import CheckFailed, poll_until
from .context import Check
from .layout import BUTTON, CLEAR_OF_CONTROLS
from .panes import unpressed, wait_panes


def focus_cue_dots(context, shot, window):
    """The dots of the button's focus rectangle on its top edge, which
    lies 4 pixels inside the button: the button face inverted."""
    x, y, width, _ = BUTTON
    row = shot.row(window.x + x + 4, window.y + y + 4, width - 8)
    dot = bytes(255 - channel for channel in context.background_colour)
    return sum(1 for i in range(0, len(row), 3) if row[i:i + 3] == dot)


def wait_focus_cue(context, window, dots, when):
    last = {}

    def right():
        last["dots"] = focus_cue_dots(context, context.session.screenshot(), window)
        return last["dots"] == dots
    if not poll_until(right):
        raise CheckFailed(f"{when} the focus rectangle has {last['dots']} dots, "
                          f"not {dots}")


def focus_cue(context):
    """The button's dotted focus rectangle goes while another window has
    the focus and comes back with it. The other window is another X
    client's, xmessage's, under Wine as on Linux: to the user it is
    another program's window like any, and Wine turns the focus leaving
    for it into the deactivation it sends the program's window, which the
    program must answer without waiting for further input."""
    with context.program() as app:
        window = app.wait_main_window()
        wait_panes(context, window, unpressed(context))
        app.wait_focus(window)
        dots = (BUTTON[2] - 8 + 1) // 2
        wait_focus_cue(context, window, dots, "with the focus")
        # Another client's window, clear of ours, takes the focus.
        other = context.session.start(["xmessage", "-geometry", "+900+700", "elsewhere"])
        try:
            def shown():
                for wid in context.session.search("--class", "Xmessage"):
                    found = context.session.window(wid)
                    if found is not None and found.viewable:
                        return found
                return None
            found = poll_until(shown)
            if found is None:
                raise CheckFailed("xmessage showed no window")
            context.session.run("xdotool", "windowfocus", str(found.id))
            wait_focus_cue(context, window, 0, "with another window focused")
            if context.session.wine:
                # Wine takes a window's activation from the window
                # manager or the user's click, not from the X focus
                # alone: a click, clear of the controls.
                context.session.click(window.x + CLEAR_OF_CONTROLS[0],
                                      window.y + CLEAR_OF_CONTROLS[1])
            else:
                context.session.run("xdotool", "windowfocus", str(window.id))
            app.wait_focus(window)
            wait_focus_cue(context, window, dots, "focused again")
        finally:
            context.session.stop(other)


FOCUS_CUE = Check("the focus rectangle goes while another window has the focus", focus_cue)
