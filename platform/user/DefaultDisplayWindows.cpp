// The default display on Windows. The Windows display back end is not part
// of the program yet, so there is none to be had: the program then reports
// that it cannot open the display, as the Linux program does without an X
// server. Tests bring the headless display.

#include "platform/user/DefaultDisplay.h"

std::unique_ptr<DisplayBackend> openDefaultDisplay()
{
    return nullptr;
}
