// The program's entry on Linux. It reads no command line.

#include "app/ProgramMain.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Started with a standard stream closed (`odejmowanie 2>&-`), the program
// would hand that descriptor's number to the next file it opens: the
// connection to the X server, say, into which a library's warning on
// "standard error" would then be written, leaving the program waiting for
// an answer that never comes. So each of the three that is missing is
// opened on /dev/null before anything else opens a file. Should /dev/null
// itself be missing, the program goes on as it was started.
void openMissingStandardStreams()
{
    for (int stream = STDIN_FILENO; stream <= STDERR_FILENO; ++stream) {
        if (fcntl(stream, F_GETFD) != -1 || errno != EBADF) {
            continue;
        }
        // The lowest free number, which is this one: those below are open.
        const int opened = open("/dev/null", O_RDWR);
        if (opened != stream) {
            if (opened != -1) {
                close(opened);
            }
            return;
        }
    }
}

} // namespace

int main()
{
    openMissingStandardStreams();
    return programMain();
}
