#include "app/Platform.h"

#include "platform/controls/EDisplayError.h"
#include "platform/controls/MsaaBridgeWindows.h"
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
    // The system's assistive technology: the client areas answer its
    // questions through the display's windows, and its actions end the
    // display's wait.
    Application->SetAccessibilityOpener([]() -> std::unique_ptr<AccessibleObserver> {
        auto* display = dynamic_cast<DisplayWindows*>(displayBackend());
        if (display == nullptr) {
            return nullptr;
        }
        MsaaBridgeWindows::Display hooks;
        hooks.nativeWindowOf = [display](HWND window) { return display->nativeWindow(window); };
        hooks.wake = [display] { display->wake(); };
        hooks.setAnswer = [display](MsaaBridgeWindows::Answer answer) {
            display->setObjectAnswer(std::move(answer));
        };
        return MsaaBridgeWindows::open(std::move(hooks));
    });
}
