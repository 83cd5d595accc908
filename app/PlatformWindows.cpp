#include "app/Platform.h"

#include "platform/controls/EDisplayError.h"
#include "platform/controls/TApplication.h"
#include "platform/user/WinDisplay.h"

void choosePlatform()
{
    // The desktop of the session the program runs in.
    Application->SetDisplayOpener([]() -> std::unique_ptr<DisplayBackend> {
        std::unique_ptr<WinDisplay> display = WinDisplay::open();
        if (!display) {
            throw EDisplayError("The desktop refused the program's window class");
        }
        return display;
    });
}
