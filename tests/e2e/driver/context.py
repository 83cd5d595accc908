"""What every check works with: the session, the driver's arguments, the
pictures the panes must show, the folder for artefacts and the drawn
texts; and the report of each check, one line a check."""

import os
import time
import traceback

from .common import CheckFailed
from .images import difference_picture, parse_ppm, read_bmp, solid
from .layout import BACKGROUND, COLOR_BTNFACE, PANE_SIZE
from .program import Program


class Check:
    """A check as the driver runs it: the line that names it and the
    function of the context that makes it."""

    def __init__(self, name, run):
        self.name = name
        self.run = run


class Context:
    def __init__(self, session, args, label=None):
        self.session = session
        self.args = args
        self.label = label or (("wine-" if session.wine else "") +
                               ("openbox" if session.openbox else "bare"))
        self.failures = 0
        self.artefacts = args.artefacts
        os.makedirs(self.artefacts, exist_ok=True)
        self.picture_a = read_bmp(args.picture_a)
        self.picture_b = read_bmp(args.picture_b)
        for picture, path in ((self.picture_a, args.picture_a), (self.picture_b, args.picture_b)):
            if (picture.width, picture.height) != PANE_SIZE:
                raise CheckFailed(f"{path} is {picture.width}x{picture.height}, "
                                  f"not the pane's {PANE_SIZE[0]}x{PANE_SIZE[1]}")
        self.picture_c = difference_picture(self.picture_a, self.picture_b)
        # The window's background: the button face, from the fixed scheme on
        # Linux, from the system's own under Wine.
        self.background_colour = BACKGROUND
        if session.wine:
            facts = session.probe("colour", str(COLOR_BTNFACE))
            self.background_colour = tuple(int(v) for v in facts["colour"].split(","))
        self.background = solid(*PANE_SIZE, self.background_colour)
        self.texts = {}
        # The system's error signs under Wine, drawn on first use.
        self.error_signs = None

    def report(self, name, check):
        """Makes the check (a function of this context) and says how it
        went: "ok" with its detail and time, or "FAIL" with why."""
        started = time.monotonic()
        try:
            detail = check(self)
        except CheckFailed as failure:
            self.failures += 1
            print(f"FAIL {self.label}: {name}: {failure}", flush=True)
            return
        except Exception as error:  # a fault of the driver: report it, go on
            self.failures += 1
            print(f"FAIL {self.label}: {name}: the driver failed: {error!r}", flush=True)
            # Where it failed, as comment lines of the report.
            for line in traceback.format_exc().splitlines():
                print(f"# {line}", flush=True)
            return
        took = time.monotonic() - started
        print(f"ok {self.label}: {name}" + (f" ({detail})" if detail else "") +
              f" [{took:.1f} s]", flush=True)

    def run(self, checks):
        for check in checks:
            self.report(check.name, check.run)

    def program(self, path=None, env=None, native=False, arguments=()):
        """A fresh process of a build of the program: the one under test by
        default, with these arguments."""
        return Program(self.session, path or self.args.program, env, native, arguments)

    def save_window(self, shot, window, name):
        """The window's outer rectangle in the screenshot, saved as NAME.png
        among the artefacts."""
        x, y, width, height = self.session.outer_rect(window)
        self.session.save_png(shot.crop(x, y, width, height),
                              os.path.join(self.artefacts, name + ".png"))

    def text_image(self, text, caption_height=None):
        """The text as the program draws it: the error box's message, or with
        caption_height a caption in the window font at that font height."""
        key = (text, caption_height)
        if key not in self.texts:
            argv = self.session.command(self.args.render_box_text)
            if caption_height is not None:
                argv += ["--caption", str(caption_height)]
            self.texts[key] = parse_ppm(self.session.run(*argv, text))
        return self.texts[key]
