// The Windows program started with arguments, as a command prompt or the
// shell starts it: help, the version and a refusal on the standard streams
// it is given, in a message box when it has none and no console to attach
// to, and a picture's name with Polish letters and a space arriving whole
// through the wide command line.

#include "platform/gdi/WideTextWindows.h"
#include "tests/support/MessageBoxFactsWindows.h"
#include "tests/support/TestBitmaps.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;

// The program, as the system names it under Wine's drive for the host's
// root.
std::wstring program()
{
    std::wstring path = wide_text::fromBytes(ODEJ_PROGRAM);
    for (wchar_t& c : path) {
        c = c == L'/' ? L'\\' : c;
    }
    return path.starts_with(L"\\") ? L"Z:" + path : path;
}

struct Ran {
    DWORD exitCode = STILL_ACTIVE;
    std::string out;
    std::string err;
};

std::string readAll(HANDLE pipe)
{
    std::string text;
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(pipe, buffer, sizeof buffer, &read, nullptr) && read > 0) {
        text.append(buffer, read);
    }
    return text;
}

struct Process {
    PROCESS_INFORMATION info{};
    bool started = false;

    ~Process()
    {
        if (started) {
            TerminateProcess(info.hProcess, 99);
            CloseHandle(info.hThread);
            CloseHandle(info.hProcess);
        }
    }
    std::optional<DWORD> exitCode(DWORD milliseconds)
    {
        if (WaitForSingleObject(info.hProcess, milliseconds) != WAIT_OBJECT_0) {
            return std::nullopt;
        }
        DWORD code = 0;
        GetExitCodeProcess(info.hProcess, &code);
        return code;
    }
};

// Starts the program with the arguments (already quoted as a command line
// quotes them); with pipes for its standard output and error, or with no
// standard streams at all.
bool start(Process& process, const std::wstring& arguments, HANDLE out, HANDLE err)
{
    std::wstring commandLine = L"\"" + program() + L"\" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nullptr;
    startup.hStdOutput = out;
    startup.hStdError = err;
    process.started =
        CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, out != nullptr ? TRUE : FALSE,
                       DETACHED_PROCESS, nullptr, nullptr, &startup, &process.info) != 0;
    return process.started;
}

Ran runWithPipes(const std::wstring& arguments)
{
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE outRead = nullptr;
    HANDLE outWrite = nullptr;
    HANDLE errRead = nullptr;
    HANDLE errWrite = nullptr;
    CreatePipe(&outRead, &outWrite, &inherit, 0);
    CreatePipe(&errRead, &errWrite, &inherit, 0);
    SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);
    Ran ran;
    Process process;
    const bool started = start(process, arguments, outWrite, errWrite);
    CloseHandle(outWrite);
    CloseHandle(errWrite);
    if (started) {
        ran.exitCode = process.exitCode(60'000).value_or(STILL_ACTIVE);
        ran.out = readAll(outRead);
        ran.err = readAll(errRead);
    }
    CloseHandle(outRead);
    CloseHandle(errRead);
    return ran;
}

// Waits for a shown top-level window of that title; null after a while.
::HWND waitForWindow(const std::wstring& title)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        if (::HWND window = FindWindowW(nullptr, title.c_str());
            window != nullptr && IsWindowVisible(window)) {
            return window;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return nullptr;
}

std::uintptr_t waitForBox(const std::string& caption)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        if (const std::uintptr_t box = testing_support::findMessageBox(caption); box != 0) {
            return box;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return 0;
}

TEST(WindowsCommandLine, HelpAndTheVersionGoToTheStandardOutputItWasGiven)
{
    const Ran help = runWithPipes(L"--help");
    EXPECT_EQ(help.exitCode, 0u);
    EXPECT_EQ(help.out.rfind("Usage: odejmowanie [--help | --version] [--] [PICTURE_A "
                             "[PICTURE_B]]\n",
                             0),
              0u)
        << help.out;
    EXPECT_EQ(help.err, "");

    const Ran version = runWithPipes(L"--version");
    EXPECT_EQ(version.exitCode, 0u);
    EXPECT_EQ(version.out, "odejmowanie " ODEJ_VERSION "\n");
}

TEST(WindowsCommandLine, ARefusalIsOneLineOnTheStandardErrorWithExitCodeTwo)
{
    struct Case {
        const wchar_t* arguments;
        const char* says;
    };
    for (const Case& c :
         {Case{L"--bogus", "unknown option \"--bogus\""},
          Case{L"a.png b.png c.png", "3 were given"}, Case{L"-x", "unknown option \"-x\""}}) {
        const Ran refused = runWithPipes(c.arguments);
        EXPECT_EQ(refused.exitCode, 2u) << c.says;
        EXPECT_EQ(refused.out, "") << c.says;
        EXPECT_NE(refused.err.find(c.says), std::string::npos) << refused.err;
        EXPECT_EQ(refused.err.find('\n'), refused.err.size() - 1) << refused.err;
    }
}

TEST(WindowsCommandLine, WithoutStreamsOrAConsoleTheTextShowsInAMessageBox)
{
    // The test's own console, if it has one, would be the program's
    // parent's: without it there is none to attach to.
    FreeConsole();
    // The box's sign is not read: another process's icon handles are not
    // this one's to compare.
    struct Case {
        const wchar_t* arguments;
        const char* says;
        DWORD exitCode;
    };
    for (const Case& c : {Case{L"--version", "odejmowanie " ODEJ_VERSION, 0},
                          Case{L"--bogus", "unknown option \"--bogus\"", 2}}) {
        Process process;
        ASSERT_TRUE(start(process, c.arguments, nullptr, nullptr));
        const std::uintptr_t box = waitForBox("odejmowanie");
        ASSERT_NE(box, 0u) << c.says;
        const testing_support::MessageBoxFacts facts = testing_support::readMessageBox(box);
        EXPECT_NE(facts.textUtf8.find(c.says), std::string::npos) << facts.textUtf8;
        EXPECT_EQ(facts.buttonsUtf8.size(), 1u) << c.says;
        PostMessageW(reinterpret_cast<::HWND>(box), WM_COMMAND, IDOK, 0);
        EXPECT_EQ(process.exitCode(30'000), std::optional<DWORD>(c.exitCode)) << c.says;
    }
}

TEST(WindowsCommandLine, APictureWhoseNameHasPolishLettersAndASpaceOpens)
{
    const fs::path folder = fs::temp_directory_path() / L"odejmowanie pr\u00F3ba";
    fs::create_directories(folder);
    const fs::path picture = folder / L"wa\u017Cne zdj\u0119cie.bmp";
    const testing_support::Bytes bytes =
        testing_support::makeBmpFile(40, 30, [](int x, int y) { return x * 5 + y * 256u; });
    std::ofstream(picture, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));

    Process process;
    ASSERT_TRUE(start(process, L"\"" + picture.wstring() + L"\"", nullptr, nullptr));
    // The title tells the sizes, so picture A is the file's.
    const ::HWND window = waitForWindow(L"Odejmowanie bitmap. (A 40 \u00D7 30, B 157 \u00D7 200)");
    EXPECT_NE(window, nullptr);
    if (window != nullptr) {
        PostMessageW(window, WM_CLOSE, 0, 0);
        EXPECT_EQ(process.exitCode(30'000), std::optional<DWORD>(0));
    }
    fs::remove_all(folder);
}

} // namespace
