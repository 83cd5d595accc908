// The program's entry on Linux: its arguments, then the program. A file's
// name is taken as the bytes it is given in.

#include "app/CommandLine.h"
#include "app/ProgramMain.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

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

// Help and the version go to the standard output; a write that fails there
// (a full disk, a closed pipe) ends with 1 rather than pass for success.
int printed(const std::string& text)
{
    std::fputs(text.c_str(), stdout);
    return std::fflush(stdout) == 0 && std::ferror(stdout) == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    openMissingStandardStreams();
    const std::vector<std::filesystem::path> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    const CommandLine commandLine = parseCommandLine(arguments);
    switch (commandLine.action) {
    case CommandLine::Action::ShowHelp:
        return printed(helpText());
    case CommandLine::Action::ShowVersion:
        return printed(versionText());
    case CommandLine::Action::Refuse:
        std::fprintf(stderr, "%s\n", commandLine.refusal.c_str());
        return usageExitCode;
    case CommandLine::Action::OpenWindow:
        break;
    }
    return programMain(commandLine.pictures);
}
