"""The panes as the window opens, and picture C in pane C after each of
the three ways of pressing the button: Space, Enter and a click."""

from .context import Check
from .layout import BUTTON
from .panes import pressed, unpressed, wait_panes


def panes(context):
    with context.program() as app:
        window = app.wait_main_window()
        wait_panes(context, window, unpressed(context))


def press(context, name, how):
    """The panes before and after the button is pressed how(context, app,
    window); both screenshots saved as NAME-before and NAME-after."""
    with context.program() as app:
        window = app.wait_main_window()
        before = wait_panes(context, window, unpressed(context))
        context.save_window(before, window, name + "-before")
        how(context, app, window)
        after = wait_panes(context, window, pressed(context))
        context.save_window(after, window, name + "-after")


def press_key(key):
    def how(context, app, window):
        app.wait_focus(window)
        context.session.key(key)
    return how


def press_mouse(context, app, window):
    context.session.click(window.x + BUTTON[0] + BUTTON[2] // 2,
                          window.y + BUTTON[1] + BUTTON[3] // 2)


PANES = Check("panes A and B are the pictures, pane C is background", panes)
SPACE = Check("Space shows picture C",
              lambda context: press(context, "space", press_key("space")))
ENTER = Check("Enter shows picture C",
              lambda context: press(context, "enter", press_key("Return")))
CLICK = Check("a click shows picture C",
              lambda context: press(context, "click", press_mouse))
