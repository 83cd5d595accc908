// The program's entry on Windows: that of a program with windows and no
// console. The program reads neither its command line nor how it is asked
// to show itself; its one window opens where its form places it.
//
// Unlike the Linux entry it leaves the standard streams as they are: a
// program of the windows subsystem starts without them, and it reaches the
// window system through the system's calls, not through a descriptor that
// a file opened later could share with a missing stream.

#include "app/ProgramMain.h"

#include <windows.h>

int WINAPI WinMain(HINSTANCE /*instance*/, HINSTANCE /*previousInstance*/, LPSTR /*commandLine*/,
                   int /*showCommand*/)
{
    return programMain();
}
