#include "app/Platform.h"

#include "platform/controls/EDisplayError.h"
#include "platform/controls/TApplication.h"
#include "platform/user/DisplayWindows.h"

#include <string>

void choosePlatform()
{
    // The desktop of the session the program runs in.
    Application->SetDisplayOpener([]() -> std::unique_ptr<DisplayBackend> {
        std::string failure;
        std::unique_ptr<DisplayWindows> display = DisplayWindows::open(&failure);
        if (!display) {
            throw EDisplayError(failure);
        }
        return display;
    });
    // The system's message box needs no window class of the program's: a
    // desktop that refuses the class is reported in it, as every other
    // failure at start-up is, rather than on a standard error stream that a
    // program without a console does not show.
    setErrorBoxWithoutDisplay(&DisplayWindows::showErrorBoxWithoutDisplay);
}
