"""The ways the window is closed, by the user or from outside, each of
which ends the program with 0 and says nothing on stderr."""

from .common import CheckFailed
from .context import Check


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


ALT_F4 = Check("Alt+F4 ends the program with 0", lambda context: closes(context, alt_f4))
DELETE_WINDOW = Check("WM_DELETE_WINDOW ends the program with 0",
                      lambda context: closes(context, delete_window))
DESTROYED = Check("the window destroyed from outside ends the program with 0",
                  lambda context: closes(context, destroy_window))
