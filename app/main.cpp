// The program's entry on Linux. It reads no command line.

#include "app/ProgramMain.h"

int main()
{
    return programMain();
}
