"""Another screen density: the window and its layout grow in proportion
and every caption still shows its whole text."""

from .common import CheckFailed, poll_until
from .context import Check
from .images import contains

# At 144 dpi the window font's text is 21 pixels high, not 15, as FreeType
# measures it on Linux and the system's GDI under Wine: the layout grows by
# 21/15 and the captions take the font at height -16.
DPI_144 = 144
DPI_144_CLIENT_SIZE = (711, 494)
DPI_144_CAPTION_HEIGHT = -16
CAPTIONS = ("Obraz A", "Obraz B", "Obraz C")


def dpi_144(context):
    """At 144 dpi the window grows in proportion and every caption shows
    its whole text; the Linux run's screenshot is the README's third."""
    with context.session.screen_density(DPI_144):
        with context.program() as app:
            window = app.wait_main_window()
            if (window.width, window.height) != DPI_144_CLIENT_SIZE:
                raise CheckFailed(f"the client area is {window.width}x{window.height}, "
                                  f"not {DPI_144_CLIENT_SIZE[0]}x{DPI_144_CLIENT_SIZE[1]}")
            needles = [(caption, context.text_image(caption, DPI_144_CAPTION_HEIGHT))
                       for caption in CAPTIONS]
            last = {}

            def captions_whole():
                last["shot"] = context.session.screenshot()
                client = last["shot"].crop(window.x, window.y, window.width, window.height)
                last["missing"] = [c for c, needle in needles if not contains(client, needle)]
                return not last["missing"]
            if not poll_until(captions_whole):
                raise CheckFailed(f"captions not shown whole: {last['missing']}")
            context.save_window(last["shot"], window, "dpi-144")
            return f"{window.width}x{window.height}"


DPI_144_CHECK = Check("at 144 dpi the layout grows and every caption shows whole", dpi_144)
