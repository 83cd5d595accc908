// The program with a graphics-handle budget that leaves room for the error
// box but not for the click's working bitmaps. Once the window is up and
// painted it says how many handles it holds, lowers the limit to three
// above that and runs as usual; after the message loop it says how many it
// holds again, which must be as many as before however often the click
// failed.

#include "app/Platform.h"
#include "app/Unit1.h"
#include "platform/controls/TApplication.h"
#include "platform/gdi/Gdi.h"

#include <cstdio>

int main()
{
    choosePlatform();
    try {
        Application->Initialize();
        Application->CreateForm(Form1);
        Form1->Show();
        Application->ProcessMessages();
        std::printf("handles-before=%zu\n", liveGdiHandleCount());
        std::fflush(stdout);
        setGdiHandleLimit(liveGdiHandleCount() + 3);
        Application->Run();
        std::printf("handles-after=%zu\n", liveGdiHandleCount());
        std::fflush(stdout);
    } catch (const Exception& exception) {
        Application->ShowException(exception);
    }
    return Application->ExitCode();
}
