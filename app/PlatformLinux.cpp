#include "app/Platform.h"

#include "platform/controls/EDisplayError.h"
#include "platform/controls/TApplication.h"
#include "platform/user/DisplayLinux.h"

#include <string>

void choosePlatform()
{
    // The X server that DISPLAY names. Without one there is no error box of
    // the system's to show the failure in: it goes to the standard error
    // stream.
    Application->SetDisplayOpener([]() -> std::unique_ptr<DisplayBackend> {
        std::string failure;
        std::unique_ptr<DisplayLinux> display = DisplayLinux::open(nullptr, &failure);
        if (!display) {
            throw EDisplayError(failure);
        }
        return display;
    });
}
