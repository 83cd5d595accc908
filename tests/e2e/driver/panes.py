"""What the three panes show before and after the click, and waiting on
screenshots until they show it."""

from .common import CheckFailed, poll_until
from .images import differences
from .layout import PANE_A, PANE_B, PANE_C


def pane_at(window, pane):
    return window.x + pane[0], window.y + pane[1]


def panes_differ(shot, window, panes):
    for label, pane, expected in panes:
        x, y = pane_at(window, pane)
        wrong = differences(shot, x, y, expected)
        if wrong:
            return f"pane {label} {wrong}"
    return None


def wait_panes(context, window, panes):
    """Takes screenshots until the panes show what they should; the last
    one, or CheckFailed with what differs."""
    last = {}

    def right():
        last["shot"] = context.session.screenshot()
        last["wrong"] = panes_differ(last["shot"], window, panes)
        return last["wrong"] is None
    if not poll_until(right):
        raise CheckFailed(last["wrong"])
    return last["shot"]


def unpressed(context):
    return [("A", PANE_A, context.picture_a), ("B", PANE_B, context.picture_b),
            ("C", PANE_C, context.background)]


def pressed(context):
    return [("A", PANE_A, context.picture_a), ("B", PANE_B, context.picture_b),
            ("C", PANE_C, context.picture_c)]
