/*
 * Opens the X11 display and hands its ownership to the caller.
 */
#include "platform/user/DefaultDisplay.h"

#include "platform/user/X11Display.h"

std::unique_ptr<DisplayBackend> openDefaultDisplay()
{
    return X11Display::open();
}
