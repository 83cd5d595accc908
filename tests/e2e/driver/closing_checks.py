"""The ways the window is closed, by the user or from outside, each of
which ends the program with 0 and says nothing on stderr."""

from .common import CheckFailed
from .context import Check
from .layout import MAIN_TITLE


def closes(context, close):
    """Closes the window with close(context, app, window): the program ends
    with 0 and has written nothing to stderr."""
    with context.program() as app:
        window = app.wait_main_window()
        close(context, app, window)
        code = app.wait_exit()
        if code != 0:
            raise CheckFailed(f"exit code {code}" + app.why_not())
        err = app.output(app.stderr).strip()
        if err:
            raise CheckFailed(f"the program wrote to stderr: {err[-400:]}")


def alt_f4(context, app, window):
    app.wait_focus(window)
    context.session.key("alt+F4")


def delete_window(context, app, window):
    context.session.run(context.args.send_delete_window, str(window.id))


def destroy_window(context, app, window):
    # Another client destroys the X window itself.
    context.session.run("xdotool", "windowclose", str(window.id))


def post_quit(context, app, window):
    # Another program of the session posts WM_QUIT to the thread of the
    # window, as a task manager asking the program to end does.
    if context.session.probe("quit", MAIN_TITLE) is None:
        raise CheckFailed(f"the system knows no window {MAIN_TITLE!r}" + app.why_not())


ALT_F4 = Check("Alt+F4 ends the program with 0", lambda context: closes(context, alt_f4))
DELETE_WINDOW = Check("WM_DELETE_WINDOW ends the program with 0",
                      lambda context: closes(context, delete_window))
DESTROYED = Check("the window destroyed from outside ends the program with 0",
                  lambda context: closes(context, destroy_window))
QUIT_POSTED = Check("WM_QUIT posted from outside ends the program with 0",
                    lambda context: closes(context, post_quit))
