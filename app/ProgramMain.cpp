// Where no error box can be shown at all (no display could be opened, or
// the connection to it broke), the application object writes the failure
// as one line on the standard error stream and reports exit code 1
// instead, so that a failure nobody saw does not pass for success.

#include "app/ProgramMain.h"

#include "app/Platform.h"
#include "app/Unit1.h"
#include "platform/controls/TApplication.h"

int programMain(const std::vector<std::filesystem::path>& pictures)
{
    choosePlatform();
    try {
        Application->Initialize();
        Application->CreateForm(Form1);
        Form1->OpenPictureFiles(pictures);
        Application->Run();
    } catch (const Exception& exception) {
        Application->ShowException(exception);
    }
    return Application->ExitCode();
}
