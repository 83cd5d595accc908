"""The program's window as the checks expect it: its title, its size and
place, where its controls lie, and the colours it shows."""

MAIN_TITLE = "Odejmowanie bitmap."
CLIENT_SIZE = (508, 353)
# The outer top-left corner: the window's own without a window manager, its
# frame's under one.
OUTER_CORNER = (264, 155)
PANE_SIZE = (157, 200)
PANE_A = (10, 110)
PANE_B = (175, 110)
PANE_C = (340, 110)
BUTTON = (10, 320, 487, 25)
# A client point that no control covers: right of pane C.
CLEAR_OF_CONTROLS = (502, 200)
BACKGROUND = (240, 240, 240)

# System colour indices: the button face, the program's background, and
# the window colour.
COLOR_BTNFACE = 15
COLOR_WINDOW = 5
