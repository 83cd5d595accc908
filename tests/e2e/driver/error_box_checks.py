"""The error box: a build whose form cannot be read shows it alone and ends
with 0 once it is dismissed; a build that runs out of graphics handles in
the click shows it each time and stays usable. On Linux the platform's own
box, found by its text as the program draws it; under Wine the system's
message box, read back through the system."""

import os
import re

from .common import CheckFailed, poll_until
from .context import Check
from .images import Image, contains, locate, solid
from .layout import BACKGROUND, COLOR_BTNFACE, COLOR_WINDOW, MAIN_TITLE
from .panes import unpressed, wait_panes

# What the error box of the damaged-form build says: its form stream breaks
# off two bytes into a name announced as five long.
DAMAGED_FORM_TEXT = "Error reading form stream: Stream read error: 5 bytes wanted, 2 left."


def damaged_form(context):
    path = context.args.damaged_form_program
    name = os.path.basename(path)
    with context.program(path) as app:
        seen = {}

        def look():
            for window in app.session.windows_of(app.pid):
                seen[window.id] = window
            for wid in context.session.search("--name", "^" + re.escape(MAIN_TITLE) + "$"):
                seen.setdefault(wid, context.session.window(wid))
            return [w for w in seen.values() if w is not None and w.viewable]

        def box_up():
            if app.process.poll() is not None:
                return True
            return any(w.name == name for w in look())
        poll_until(box_up)
        shown = [w for w in seen.values() if w is not None]
        if [w.name for w in shown] != [name]:
            raise CheckFailed(f"expected just the error box {name!r}, saw {shown}" +
                              app.why_not())
        box = shown[0]
        if not box.viewable:
            raise CheckFailed(f"the error box never showed: {box!r}" + app.why_not())
        props = context.session.properties(box.id).splitlines()
        if f'_NET_WM_NAME(UTF8_STRING) = "{name}"' not in props:
            raise CheckFailed("the error box's _NET_WM_NAME is not the program's name")
        # The reader's message under the full-stop rule: it ends in a
        # letter, so the box adds the stop.
        shot = wait_box_says(context, box, DAMAGED_FORM_TEXT, alone=True)
        context.save_window(shot, box, "damaged-form-box")
        app.wait_focus(box)
        context.session.key("Return")
        code = app.wait_exit()
        look()
        if len(seen) != 1:
            raise CheckFailed(f"other windows showed after the box: {list(seen.values())}")
        if code != 0:
            raise CheckFailed(f"exit code {code}" + app.why_not())


def damaged_form_wine(context):
    """The system's message box, alone: caption, text, sign and button as
    the system has them; Enter dismisses it and the program ends with 0."""
    path = context.args.damaged_form_program
    name = os.path.splitext(os.path.basename(path))[0]
    with context.program(path) as app:
        seen = {}

        def look():
            for window in app.session.windows_of(app.pid):
                if window.viewable:
                    seen[window.id] = window
            for wid in context.session.search("--name", "^" + re.escape(MAIN_TITLE) + "$"):
                window = context.session.window(wid)
                if window is not None and window.viewable:
                    seen.setdefault(wid, window)
            return seen

        box = app.wait_window(name)
        shot = system_box_shows(context, app, box, name, DAMAGED_FORM_TEXT, owned=False)
        look()
        context.save_window(shot, box, "damaged-form-box")
        app.wait_focus(box)
        context.session.key("Return")
        code = app.wait_exit()
        look()
        if [w.name for w in seen.values()] != [name]:
            raise CheckFailed(f"expected just the error box {name!r}, saw "
                              f"{list(seen.values())}")
        if code != 0:
            raise CheckFailed(f"exit code {code}" + app.why_not())


def tight_handles(context):
    """The click fails for want of graphics handles: the error box each
    time, the window usable after it, and at the end as many handles as
    before. Under Wine the box is the system's, owned by the window."""
    path = context.args.tight_handles_program
    # The application title: the file's name, less its extension on
    # Windows.
    name = os.path.basename(path)
    if context.session.wine:
        name = os.path.splitext(name)[0]
    with context.program(path) as app:
        def count(what):
            # A Windows program's standard output is a text stream: its
            # lines end in CR LF.
            return re.search(rf"^handles-{what}=(\d+)\r?$", app.output(), re.MULTILINE)
        before = poll_until(lambda: count("before"))
        if not before:
            raise CheckFailed("no handles-before line" + app.why_not())
        window = app.wait_main_window()
        wait_panes(context, window, unpressed(context))
        for attempt in ("first", "second"):
            app.wait_focus(window)
            context.session.key("space")
            box = app.wait_window(name)
            if context.session.wine:
                shot = system_box_shows(context, app, box, name, "Out of system resources:",
                                     owned=True, whole=False)
            else:
                shot = wait_box_says(context, box, "Out of system resources:")
            if attempt == "first":
                context.save_window(shot, box, "tight-handles-box")
            app.wait_focus(box)
            context.session.key("Return")

            def box_gone():
                left = context.session.window(box.id)
                return left is None or not left.viewable
            if not poll_until(box_gone):
                raise CheckFailed(f"the {attempt} error box stayed after Enter")
            still = context.session.window(window.id)
            if still is None or not still.viewable:
                raise CheckFailed(f"the main window went with the {attempt} error box" +
                                  app.why_not())
            if context.session.wine and not poll_until(lambda: main_window_enabled(context)):
                raise CheckFailed(f"the main window stayed disabled after the {attempt} "
                                  "error box")
            try:
                wait_panes(context, window, unpressed(context))
            except CheckFailed as failure:
                raise CheckFailed(f"after the {attempt} error box: {failure}")
        app.wait_focus(window)
        context.session.key("alt+F4")
        code = app.wait_exit()
        if code != 0:
            raise CheckFailed(f"exit code {code}" + app.why_not())
        after = count("after")
        if not after:
            raise CheckFailed("no handles-after line" + app.why_not())
        if after.group(1) != before.group(1):
            raise CheckFailed(f"handles-before={before.group(1)} but "
                              f"handles-after={after.group(1)}")
        return f"{before.group(1)} handles before and after"


def wait_box_says(context, box, text, alone=False):
    """Takes screenshots until the box shows the text; the last one. With
    alone, nothing may follow the text on its lines but the background:
    the whole message, not one that merely begins with it."""
    needle = context.text_image(text)
    last = {}

    def says():
        last["shot"] = context.session.screenshot()
        last["at"] = locate(last["shot"].crop(box.x, box.y, box.width, box.height), needle)
        return last["at"] is not None
    if not poll_until(says):
        raise CheckFailed(f"the error box {box!r} does not say {text!r}")
    if alone:
        x, y = last["at"]
        right = x + needle.width
        after = last["shot"].crop(box.x + right, box.y + y, box.width - right, needle.height)
        if after.data != solid(after.width, after.height, BACKGROUND).data:
            raise CheckFailed(f"the error box {box!r} shows more after {text!r}")
    return last["shot"]


def system_box_shows(context, app, box, name, text, owned, whole=True):
    """The system's message box of that caption, as the system has it:
    the text (with whole False, what it begins with), OK alone, whether
    the main window owns it (and is kept disabled while it shows), and
    the system's error sign on the screen. The screenshot that shows the
    sign."""
    facts = poll_until(lambda: context.session.probe("box", name))
    if facts is None:
        raise CheckFailed(f"the system shows no message box {name!r}" + app.why_not())
    expected = {"caption": name, "buttons": "OK", "owned": "1" if owned else "0"}
    wrong = {k: facts.get(k) for k, v in expected.items() if facts.get(k) != v}
    said = facts.get("text", "")
    if (said != text) if whole else (not said.startswith(text)):
        wrong["text"] = said
    if wrong:
        raise CheckFailed(f"the box is not as it should be: {wrong}")
    if owned and main_window_enabled(context):
        raise CheckFailed("the main window takes input while its error box shows")
    # On the button face or on the window colour, as the system's
    # version has it.
    needles = error_signs(context)
    last = {}

    def sign_shown():
        last["shot"] = context.session.screenshot()
        area = last["shot"].crop(box.x, box.y, box.width, box.height)
        return any(contains(area, needle) for needle in needles)
    if not poll_until(sign_shown):
        raise CheckFailed("the box does not show the system's error sign")
    return last["shot"]


def error_signs(context):
    """The system's error sign on the button face and on the window
    colour, drawn once a session."""
    if context.error_signs is None:
        needles = []
        for index in (COLOR_BTNFACE, COLOR_WINDOW):
            sign = context.session.probe("sign", str(index))
            size = int(sign["size"])
            needles.append(Image(size, size, bytes.fromhex(sign["pixels"])))
        context.error_signs = needles
    return context.error_signs


def main_window_enabled(context):
    facts = context.session.probe("window", MAIN_TITLE)
    if facts is None:
        raise CheckFailed(f"the system knows no window {MAIN_TITLE!r}")
    return facts["enabled"] == "1"


DAMAGED_FORM = Check("a damaged form shows only the error box", damaged_form)
DAMAGED_FORM_WINE = Check("a damaged form shows only the system's error box", damaged_form_wine)
TIGHT_HANDLES = Check("out of handles: the error box, twice, then a clean end", tight_handles)
TIGHT_HANDLES_WINE = Check("out of handles: the system's error box, twice, then a clean end",
                           tight_handles)
