// The program's entry: the application object, created before this runs,
// makes the main window from its form resource and runs the message loop.
// Anything of the platform's exception family that escapes is shown in the
// error box; the program always ends with exit code 0.

#include "app/Unit1.h"
#include "platform/controls/TApplication.h"

int main()
{
    try {
        Application->Initialize();
        Application->CreateForm(Form1);
        Application->Run();
    } catch (const Exception& exception) {
        Application->ShowException(exception);
    }
    return 0;
}
