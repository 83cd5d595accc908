// The program's entry on Windows: that of a program with windows and no
// console. The program reads neither its command line nor how it is asked
// to show itself; its one window opens where its form places it.

#include "app/ProgramMain.h"

#include <windows.h>

int WINAPI WinMain(HINSTANCE /*instance*/, HINSTANCE /*previousInstance*/, LPSTR /*commandLine*/,
                   int /*showCommand*/)
{
    return programMain();
}
