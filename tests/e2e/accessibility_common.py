"""What the end-to-end runs of the program under assistive technology share,
on Linux (accessibility_linux.py) and under Wine (accessibility_windows.py):
the window's objects as the layout places them, the session of the
end-to-end driver's package (driver/) with an X server of the run's own,
and picture C on the screen as the stored pair gives it.
"""

import re

from driver.common import CheckFailed
from driver.common import poll_until as driver_poll_until
from driver.images import difference_picture, differences, read_bmp
from driver.session import Session

# How long a wait on the accessibility bus or on the screen may take.
DEADLINE = 10.0
EXPLANATION = (
    "Obraz A i obraz B na pozór nie różnią się od siebie. Jednak jeśli dokładniej się przyjżymy "
    "to zauważymy, że na obrazie B znajduje się ledwie widoczny tekst. Naciśnięcie przycisku "
    "'Odczytaj' spowoduje wyświetlenie w okienku 'Obraz C' różnicy jaka występuje między "
    "obrazem A i B.")
# The window's objects in their order: id, role, name, client rectangle at
# 96 dpi (the captions size themselves to their text, so only their left and
# top are the layout's).
CONTROLS = [
    ("Image1", "image", "Obraz C", (340, 110, 157, 200)),
    ("Image2", "image", "Obraz A", (10, 110, 157, 200)),
    ("Image3", "image", "Obraz B", (175, 110, 157, 200)),
    ("Label1", "label", "Obraz A", (10, 90, None, 15)),
    ("Label2", "label", "Obraz B", (175, 90, None, 15)),
    ("Label3", "label", "Obraz C", (340, 90, None, 15)),
    ("Label4", "label", EXPLANATION, (0, 0, 508, 73)),
    ("Button1", "push button", "Odczytaj", (10, 320, 487, 25)),
]
# Which caption names which pane.
LABELS = {"Image2": "Label1", "Image3": "Label2", "Image1": "Label3"}


def poll_until(condition, deadline=DEADLINE, pump=None):
    """The driver's wait, with the accessibility runs' deadline; pump, where
    given, runs before each look (a client's own main loop, which delivers
    the events it hears)."""
    def look():
        if pump:
            pump()
        return condition()
    return driver_poll_until(look, deadline)


def open_session(workdir, wine_prefix=None):
    """The driver's session without a window manager: its X server, and
    with a prepared prefix a Wine session of its own."""
    session = Session(False, workdir, wine_prefix)
    try:
        session.open()
    except BaseException:
        session.close()
        raise
    return session


def mapped_window(session, title):
    """The X window with that title, once it is mapped; its id."""
    pattern = "^" + re.escape(title) + "$"
    found = poll_until(lambda: session.search("--onlyvisible", "--name", pattern))
    if not found:
        raise CheckFailed(f"no window {title!r} was mapped")
    return found[0]


def client_origin(session, window):
    found = session.window(window)
    if found is None:
        raise CheckFailed(f"window 0x{window:x} is gone")
    return found.x, found.y


def expect(got, want, what):
    if got != want:
        raise CheckFailed(f"{what}: {got!r}, expected {want!r}")


def pane_c_wrong(session, x, y, args):
    """Waits until the screen shows picture C of the stored pair at (x, y);
    what differs, or None once it does."""
    want = difference_picture(read_bmp(args.picture_a), read_bmp(args.picture_b))
    last = {}

    def shown():
        last["wrong"] = differences(session.screenshot(), x, y, want)
        return last["wrong"] is None
    poll_until(shown)
    return last["wrong"]
