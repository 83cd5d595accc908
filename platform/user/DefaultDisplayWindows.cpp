// The default display on Windows: the system's own, through USER32.

#include "platform/user/DefaultDisplay.h"

#include "platform/user/WinDisplay.h"

std::unique_ptr<DisplayBackend> openDefaultDisplay()
{
    return WinDisplay::open();
}
