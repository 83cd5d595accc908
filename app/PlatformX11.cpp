/*
 * Registers the function that later opens the X display, and turns a failed open into an
 * EDisplayError carrying the failure text.
 */
#include "app/Platform.h"

#include "platform/controls/EDisplayError.h"
#include "platform/controls/TApplication.h"
#include "platform/user/X11Display.h"

#include <string>

void choosePlatform()
{
    // The X server that DISPLAY names.
    Application->SetDisplayOpener([]() -> std::unique_ptr<DisplayBackend> {
        std::string failure;
        std::unique_ptr<X11Display> display = X11Display::open(nullptr, &failure);
        if (!display) {
            throw EDisplayError(failure);
        }
        return display;
    });
}
