#pragma once

// The body of the program's entry function, the same on every system: the
// application object makes the main window from its form resource and runs
// the message loop, and anything of the platform's exception family that
// escapes is shown in the error box. Returns the exit code: 0, or 1 where a
// failure could not be shown for want of a display. Only standard types
// here, so that each system's entry can include its own headers beside it.
int programMain();
