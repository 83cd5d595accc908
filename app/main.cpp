// The program's entry: the application object, created before this runs,
// makes the main window from its form resource and runs the message loop.
// Anything of the platform's exception family that escapes is shown in the
// error box, and the program ends with exit code 0. Where no box can be
// shown at all (no display could be opened, or the connection to it broke),
// the application object writes the failure as one line on the standard
// error stream and reports exit code 1 instead, so that a failure nobody saw
// does not pass for success.

#include "app/Platform.h"
#include "app/Unit1.h"
#include "platform/controls/TApplication.h"

int main()
{
    choosePlatform();
    try {
        Application->Initialize();
        Application->CreateForm(Form1);
        Application->Run();
    } catch (const Exception& exception) {
        Application->ShowException(exception);
    }
    return Application->ExitCode();
}
