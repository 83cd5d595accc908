#pragma once

class HeadlessDisplay;

namespace testing_support {

// Starts the program in this process as its entry function does, on a
// headless display: the application object initialised, Form1 created,
// shown and painted. Returns the display, which the window layer owns.
HeadlessDisplay& startProgramHeadless();

// Empties pane C again, as at start, and lets the window repaint.
void emptyPaneC();

} // namespace testing_support
