#include "app/Platform.h"

#include "platform/controls/AtSpiBridgeLinux.h"
#include "platform/controls/EDisplayError.h"
#include "platform/controls/TApplication.h"
#include "platform/gdi/CodePage.h"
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
    // The desktop's accessibility bus, where one runs and accessibility is
    // on; the program is called there by its application title, which the
    // platform keeps in the program's code page, as its error box shows it.
    Application->SetAccessibilityOpener([]() -> std::unique_ptr<AccessibleObserver> {
        return AtSpiBridgeLinux::open(CodePage::centralEuropean().toUtf8(Application->Title()));
    });
}
