"""Pictures of the user's own: a PNG pair given on the command line (one
larger than the panes, shown scaled), a file dropped on pane B by a drag
source that speaks XDND to the window as a file manager does, a drop
elsewhere refused, a damaged file's error box, and the exit codes of the
command line's refusals. Under Wine the pair comes from a folder whose name
has Polish letters and a space, and the drop goes through Wine's own
translation of XDND into the system's drop message."""

import os
import struct
import urllib.parse
import zlib

from .common import CheckFailed, poll_until
from .context import Check
from .error_box_checks import system_box_shows, wait_box_says
from .images import Image, difference_picture, parse_ppm
from .layout import MAIN_TITLE, PANE_A, PANE_B, PANE_C, PANE_SIZE
from .panes import wait_panes

# The text hidden in picture B of the test's pair, one level of red above A.
HIDDEN_TEXT = "Ukryty napis"
# A point of pane B, and one of the explanation above the panes.
ON_PANE_B = (PANE_B[0] + 60, PANE_B[1] + 90)
ON_EXPLANATION = (250, 30)


def png(image):
    """An 8-bit RGB PNG of the image, written here so that its pixels are
    known exactly."""
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    rows = b"".join(b"\0" + image.row(0, y, image.width) for y in range(image.height))
    header = struct.pack(">IIBBBBB", image.width, image.height, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def gradient(width, height):
    data = bytearray()
    for y in range(height):
        for x in range(width):
            data += bytes((x * 255 // max(width - 1, 1), y * 255 // max(height - 1, 1),
                           (x + y) * 127 // max(width + height - 2, 1)))
    return Image(width, height, bytes(data))


def with_hidden_text(context, picture):
    """The picture with the text added, one level of red where its letters
    lie (red below 255 everywhere in the gradient's first columns)."""
    mask = parse_ppm(context.session.run(
        "convert", "-size", f"{picture.width}x{picture.height}", "xc:black", "-fill", "white",
        "-pointsize", "22", "-annotate", f"+8+{picture.height // 2}", HIDDEN_TEXT,
        "-depth", "8", "ppm:-"))
    data = bytearray(picture.data)
    for i in range(0, len(data), 3):
        if mask.data[i] > 127 and data[i] < 255:
            data[i] += 1
    return Image(picture.width, picture.height, bytes(data))


def halved(picture):
    """A picture of 2 x 2 blocks halved by area: each block is one colour,
    so the average is that colour."""
    data = b"".join(picture.row(x * 2, y * 2, 1)
                    for y in range(picture.height // 2) for x in range(picture.width // 2))
    return Image(picture.width // 2, picture.height // 2, data)


def doubled(picture):
    data = bytearray()
    for y in range(picture.height * 2):
        for x in range(picture.width * 2):
            data += picture.row(x // 2, y // 2, 1)
    return Image(picture.width * 2, picture.height * 2, bytes(data))


class Pair:
    """Pictures A and B written as PNG files into a folder of the
    session's, with the pictures themselves."""

    def __init__(self, context, folder, scale=1):
        a = gradient(*PANE_SIZE)
        b = with_hidden_text(context, a)
        self.shown_a, self.shown_b = a, b
        self.shown_c = difference_picture(a, b)
        if scale == 2:
            a, b = doubled(a), doubled(b)
        os.makedirs(folder, exist_ok=True)
        self.a = os.path.join(folder, "obraz a.png")
        self.b = os.path.join(folder, "obraz b.png")
        for path, picture in ((self.a, a), (self.b, b)):
            with open(path, "wb") as f:
                f.write(png(picture))


def argument(context, path):
    """A file's name as the program is given it: under Wine the Windows
    name of the host's file, through Wine's drive for the host's root."""
    return "Z:" + path.replace("/", "\\") if context.session.wine else path


def folder(context, name):
    return os.path.join(context.session.workdir, "arrivals", name)


def panes_show(context, app, window, a, b, c):
    return wait_panes(context, window, [("A", PANE_A, a), ("B", PANE_B, b), ("C", PANE_C, c)])


def press_space(context, app, window):
    app.wait_focus(window)
    context.session.key("space")


def pair_from_command_line(context, scale, name):
    # Under Wine the folder's name holds Polish letters and a space too.
    where = folder(context, ("zdjęcia próba " if context.session.wine else "pair ") + name)
    pair = Pair(context, where, scale)
    with context.program(arguments=[argument(context, pair.a), argument(context, pair.b)]) as app:
        window = app.wait_main_window()
        shot = panes_show(context, app, window, pair.shown_a, pair.shown_b, context.background)
        context.save_window(shot, window, f"pair-{name}-before")
        press_space(context, app, window)
        shot = panes_show(context, app, window, pair.shown_a, pair.shown_b, pair.shown_c)
        context.save_window(shot, window, f"pair-{name}-after")


def pair_checks(context):
    pair_from_command_line(context, 1, "natural")


def larger_pair(context):
    pair_from_command_line(context, 2, "scaled")


def drop_tool(context):
    tool = getattr(context.args, "xdnd_drop", None)
    if not tool:
        raise CheckFailed("no drag source given (--xdnd-drop)")
    return tool


def drop(context, window, at, paths):
    """Drags the files from a source of the driver's own onto the client
    point at; what the window answered."""
    uris = ["file://" + urllib.parse.quote(path) for path in paths]
    said = context.session.run(drop_tool(context), str(window.id), str(at[0]), str(at[1]),
                               *uris).decode()
    return dict(line.split(" ", 1) for line in said.splitlines() if " " in line)


def drop_on_pane_b(context):
    pair = Pair(context, folder(context, "drop"))
    # One pixel narrower than the pane, so that the title tells the sizes.
    narrow = Image(PANE_SIZE[0] - 1, PANE_SIZE[1],
                   b"".join(pair.shown_b.row(0, y, PANE_SIZE[0] - 1)
                            for y in range(PANE_SIZE[1])))
    path = os.path.join(folder(context, "drop"), "upuszczony obraz.png")
    with open(path, "wb") as f:
        f.write(png(narrow))
    with context.program() as app:
        window = app.wait_main_window()
        panes_show(context, app, window, context.picture_a, context.picture_b,
                   context.background)
        said = drop(context, window, ON_PANE_B, [path])
        expected_rect = f"{window.x + PANE_B[0]},{window.y + PANE_B[1]},{PANE_SIZE[0]},{PANE_SIZE[1]}"
        if not context.session.wine and said.get("status") != f"accepted=1 every-move=0 rect={expected_rect}":
            raise CheckFailed(f"the window answered {said.get('status')!r} over pane B, not "
                              f"taken within pane B's rectangle {expected_rect}")
        if said.get("finished") != "accepted=1":
            raise CheckFailed(f"the drop was not finished as taken: {said}")
        shown_b = Image(PANE_SIZE[0], PANE_SIZE[1], b"".join(
            narrow.row(0, y, narrow.width) + bytes(context.background_colour)
            for y in range(PANE_SIZE[1])))
        shot = panes_show(context, app, window, context.picture_a, shown_b, context.background)
        context.save_window(shot, window, "dropped-on-b")
        title = f"{MAIN_TITLE} (A 157 × 200, B 156 × 200)"
        if not poll_until(lambda: context.session.window(window.id).name == title):
            raise CheckFailed(f"the title is {context.session.window(window.id).name!r}, "
                              f"not {title!r}")
    return "status " + said.get("status", "")


def drop_elsewhere(context):
    """A drop on the explanation changes nothing; one on pane B after it
    shows that the first has been handled by then. On Linux the window
    refuses the first at once; under Wine the system takes a drop anywhere
    on a window that accepts files, and the program leaves it."""
    where = folder(context, "elsewhere")
    pair = Pair(context, where)
    with context.program() as app:
        window = app.wait_main_window()
        elsewhere = drop(context, window, ON_EXPLANATION, [pair.a])
        if not context.session.wine and (
                elsewhere.get("status", "").split(" ")[0] != "accepted=0" or
                "finished" in elsewhere):
            raise CheckFailed(f"a drop on the explanation was taken: {elsewhere}")
        said = drop(context, window, ON_PANE_B, [pair.b])
        if said.get("finished") != "accepted=1":
            raise CheckFailed(f"the drop on pane B was not taken: {said}")
        panes_show(context, app, window, context.picture_a, pair.shown_b, context.background)
    return "status on the explanation " + elsewhere.get("status", "")


def damaged_file(context):
    where = folder(context, "damaged")
    os.makedirs(where, exist_ok=True)
    path = os.path.join(where, "uszkodzony.png")
    whole = png(gradient(40, 30))
    with open(path, "wb") as f:
        f.write(whole[:len(whole) // 2])
    shown = argument(context, path)
    text = f'Cannot read "{shown}": PNG image is not valid: the file is cut short.'
    with context.program(arguments=[shown]) as app:
        # The application title: the file's name, less its extension on
        # Windows.
        name = os.path.basename(app.path)
        if context.session.wine:
            name = os.path.splitext(name)[0]
        box = app.wait_window(name)
        if context.session.wine:
            shot = system_box_shows(context, app, box, name, text, owned=False)
        else:
            shot = wait_box_says(context, box, text)
        context.save_window(shot, box, "damaged-file-box")
        app.wait_focus(box)
        context.session.key("Return")
        # Then the window, with the stored picture in pane A.
        window = app.wait_main_window()
        panes_show(context, app, window, context.picture_a, context.picture_b,
                   context.background)


def exit_codes(context):
    """--help, an unknown option and three files: their exit codes and
    streams, with no window."""
    cases = [(["--help"], 0, "stdout", "Usage: odejmowanie "),
             (["--bogus"], 2, "stderr", 'odejmowanie: unknown option "--bogus". Usage: '),
             (["a.png", "b.png", "c.png"], 2, "stderr", "odejmowanie: at most two pictures")]
    for arguments, code, stream, begins in cases:
        with context.program(arguments=arguments) as app:
            ended = app.wait_exit()
            said = app.output(app.stdout if stream == "stdout" else app.stderr)
            said = said.replace("\r\n", "\n")
            if ended != code or not said.startswith(begins):
                raise CheckFailed(f"{' '.join(arguments)}: exit code {ended}, {stream} "
                                  f"{said!r}; expected {code} and {begins!r}...")
            if code == 2 and said.count("\n") != 1:
                raise CheckFailed(f"{' '.join(arguments)}: {said.count(chr(10))} lines")
            if context.session.windows_of(app.pid):
                raise CheckFailed(f"{' '.join(arguments)} showed a window")


PAIR = Check("a PNG pair from the command line in panes A and B, and their "
             "difference in pane C after Space", pair_checks)
LARGER_PAIR = Check("a pair twice the panes' size shown scaled down, picture C too",
                    larger_pair)
DROP_ON_PANE_B = Check("a file dropped on pane B by an XDND drag source replaces picture B",
                       drop_on_pane_b)
DROP_ELSEWHERE = Check("a drop on the explanation is not taken", drop_elsewhere)
DAMAGED_FILE = Check("a damaged file's error box names it, then the stored picture shows",
                     damaged_file)
EXIT_CODES = Check("--help ends with 0, an unknown option and three files with 2",
                   exit_codes)
