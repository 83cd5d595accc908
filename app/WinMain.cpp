// The program's entry on Windows: that of a program with windows and no
// console. Its arguments come from the wide command line (the runtime's
// __wargv, split by the system's rules), so that names with Polish letters
// and spaces arrive whole. It does not read how it is asked to show itself;
// its one window opens where its form places it.
//
// Unlike the Linux entry it leaves the standard streams as they are: a
// program of the windows subsystem starts without them, and it reaches the
// window system through the system's calls, not through a descriptor that
// a file opened later could share with a missing stream.

#include "app/CommandLine.h"
#include "app/ProgramMain.h"
#include "platform/gdi/WideTextWindows.h"

#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

bool usable(HANDLE handle)
{
    return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
           GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

bool isConsole(HANDLE handle)
{
    DWORD mode = 0;
    return GetConsoleMode(handle, &mode) != 0;
}

bool writeAll(HANDLE handle, const std::string& text)
{
    if (isConsole(handle)) {
        // A console takes its characters as UTF-16 whatever its code page.
        const std::wstring wide = wide_text::fromBytes(text);
        DWORD written = 0;
        return WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written,
                             nullptr) != 0 &&
               written == wide.size();
    }
    // A file or a pipe gets UTF-8, as the Linux program writes.
    DWORD written = 0;
    return WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) !=
               0 &&
           written == text.size();
}

// A program without a console shows help, its version and a refusal where
// it can be read: on the standard stream it was given, where it was
// started with one (redirected to a file or a pipe, say); else in the
// console of the program that started it (a command prompt), which it
// attaches to; else, started from the desktop, in a message box. Returns
// whether the text reached the user.
bool tell(const std::string& text, DWORD stream, bool isError)
{
    if (const HANDLE given = GetStdHandle(stream); usable(given)) {
        return writeAll(given, text);
    }
    if (AttachConsole(ATTACH_PARENT_PROCESS)) {
        const HANDLE console =
            CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
        if (console != INVALID_HANDLE_VALUE) {
            // The prompt came back when the program started, as it does for
            // every program with windows: the text starts on a line of its
            // own below it.
            const bool written = writeAll(console, "\n" + text);
            CloseHandle(console);
            FreeConsole();
            return written;
        }
        FreeConsole();
    }
    const std::wstring wide = wide_text::fromBytes(text);
    return MessageBoxW(nullptr, wide.c_str(), L"odejmowanie",
                       MB_OK | (isError ? MB_ICONERROR : MB_ICONINFORMATION)) != 0;
}

} // namespace

int WINAPI wWinMain(HINSTANCE /*instance*/, HINSTANCE /*previousInstance*/, PWSTR /*commandLine*/,
                    int /*showCommand*/)
{
    std::vector<std::filesystem::path> arguments;
    for (int i = 1; i < __argc; ++i) {
        arguments.emplace_back(__wargv[i]);
    }
    const CommandLine commandLine = parseCommandLine(arguments);
    switch (commandLine.action) {
    case CommandLine::Action::ShowHelp:
        return tell(helpText(), STD_OUTPUT_HANDLE, false) ? 0 : 1;
    case CommandLine::Action::ShowVersion:
        return tell(versionText(), STD_OUTPUT_HANDLE, false) ? 0 : 1;
    case CommandLine::Action::Refuse:
        tell(commandLine.refusal + "\n", STD_ERROR_HANDLE, true);
        return usageExitCode;
    case CommandLine::Action::OpenWindow:
        break;
    }
    return programMain(commandLine.pictures);
}
