#pragma once

#include <filesystem>
#include <vector>

// The body of the program's entry function, the same on every system: the
// application object makes the main window from its form resource and runs
// the message loop, and anything of the platform's exception family that
// escapes is shown in the error box. Pictures given (A's file, then B's)
// replace the stored ones before the window is shown; one that cannot be
// read is reported in the error box and its pane keeps the stored picture.
// Returns the exit code: 0, or 1 where a failure could not be shown for
// want of a display. Only standard types here, so that each system's entry
// can include its own headers beside it.
int programMain(const std::vector<std::filesystem::path>& pictures = {});
