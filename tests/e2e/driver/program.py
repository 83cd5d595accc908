"""One process of a build of the program under test: started in the
session, its windows waited for, its focus, its end and what it said."""

import os
import subprocess

from .common import DEADLINE, CheckFailed, poll_until
from .layout import MAIN_TITLE

# Under Wine without a window manager, a window that goes waits two seconds
# for one to acknowledge it before the program can end.
WINE_EXIT_DEADLINE = 15.0


class Program:
    """One fresh process of a build of the program, with its window."""

    def __init__(self, session, path, env=None, native=False, arguments=()):
        self.session = session
        self.path = path
        # A Linux program among the Windows ones of a Wine session.
        self.native = native
        self.name = os.path.basename(path)
        self.stdout = session.log(self.name + ".out")
        self.stderr = session.log(self.name + ".err")
        argv = [path] if native else session.command(path)
        self.process = session.start(argv + list(arguments), stdout=self.stdout,
                                     stderr=self.stderr, env=env)
        self.pid = self.process.pid
        self.window = None

    def close(self):
        self.session.stop(self.process)
        self.stdout.close()
        self.stderr.close()

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.close()

    def output(self, stream=None):
        stream = stream or self.stdout
        stream.seek(0)
        return stream.read().decode("utf-8", errors="replace")

    def why_not(self):
        """What to add to a failure: how the process ended, what it said."""
        code = self.process.poll()
        state = "still running" if code is None else f"exited with {code}"
        err = self.output(self.stderr).strip()
        return f" (the program {state}" + (f"; stderr: {err[-400:]}" if err else "") + ")"

    def wait_window(self, title, deadline=DEADLINE):
        """Waits until the program shows a window with this title. Under Wine
        the application's window, which has the application's title, as the
        error box has, and no size, shows as 1 x 1 pixel: it is not one the
        user sees, and not the one looked for."""
        def shown():
            if self.process.poll() is not None:
                return None
            for window in self.session.windows_of(self.pid):
                if (window.name == title and window.viewable
                        and (window.width, window.height) != (1, 1)):
                    return window
            return None
        window = poll_until(shown, deadline)
        if window is None:
            raise CheckFailed(f"no window {title!r} showed" + self.why_not())
        return window

    def wait_main_window(self):
        self.window = self.wait_window(MAIN_TITLE)
        return self.window

    def wait_focus(self, window):
        if self.session.wine and not self.native and not self.session.openbox:
            # Without a window manager nobody gives Wine's windows the
            # keyboard: the user's part, done from outside.
            poll_until(lambda: self.session.window(window.id) and self.session.call(
                "xdotool", "windowfocus", "--sync", str(window.id)).returncode == 0)
        if not poll_until(lambda: self.session.focused() == window.id):
            raise CheckFailed(f"window {window!r} did not get the keyboard focus; it is at "
                              f"{self.session.focused()}" + self.why_not())

    def wait_exit(self, deadline=None):
        wine = self.session.wine and not self.native
        deadline = deadline or (WINE_EXIT_DEADLINE if wine else DEADLINE)
        try:
            return self.process.wait(timeout=deadline)
        except subprocess.TimeoutExpired:
            raise CheckFailed(f"the program did not end within {deadline} s" + self.why_not())
