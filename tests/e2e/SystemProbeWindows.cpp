// What the system says of the program's windows and of itself, asked from
// another program of the same session: the end-to-end run under Wine asks
// it where the window's outer rectangle lies, what stands for the program on
// the taskbar, what an error box shows, and which colour a system colour
// index has. The X side shows only how Wine maps all that. It also does what
// another program may do to the program: post it the quit message.
//
//   windows_probe window TITLE   the top-level window of that title
//   windows_probe taskbar TITLE  what its process shows on the taskbar and
//                                in the task switcher, and the window's owner
//   windows_probe box CAPTION    the message box of that caption
//   windows_probe colour INDEX   a system colour
//   windows_probe sign INDEX     the system's error sign on a system colour
//   windows_probe quit TITLE     WM_QUIT posted to the thread of that window
//
// Prints one key=value line each, in UTF-8, and ends with 0; where there is
// no such window it prints found=0 alone. Any other exit code is a failure:
// 2 if the command is not understood, 3 if the system refuses to post the
// message, 4 if the sign cannot be drawn. So a probe the session failed to
// start is never taken for an answer.

#include "platform/gdi/TopDownBitmapInfoWindows.h"
#include "platform/gdi/WideTextWindows.h"
#include "tests/support/MessageBoxFactsWindows.h"
#include "tests/support/SystemColorQueryWindows.h"
#include "tests/support/WindowFactsWindows.h"

#include <windows.h>

#include <charconv>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// The commands' results that are not an exit code of the probe's.
constexpr int notFound = 1;
constexpr int drawingFailed = 4;

void say(const std::string& key, const std::string& value)
{
    std::printf("%s=%s\n", key.c_str(), value.c_str());
}

std::string flag(bool value)
{
    return value ? "1" : "0";
}

int window(const std::string& title)
{
    HWND found = FindWindowW(nullptr, wide_text::fromBytes(title).c_str());
    if (found == nullptr) {
        return notFound;
    }
    const testing_support::WindowFacts facts =
        testing_support::windowFacts(reinterpret_cast<std::uintptr_t>(found));
    say("title", facts.titleUtf8);
    say("outer", std::to_string(facts.outerLeft) + "," + std::to_string(facts.outerTop) + "," +
                     std::to_string(facts.outerRight) + "," + std::to_string(facts.outerBottom));
    say("client", std::to_string(facts.clientWidth) + "," + std::to_string(facts.clientHeight));
    say("visible", flag(facts.visible));
    say("enabled", flag(facts.enabled));
    say("dialog_frame", flag(facts.dialogFrame));
    say("sizeable", flag(facts.sizeable));
    say("minimize_box", flag(facts.minimizeBox));
    say("maximize_box", flag(facts.maximizeBox));
    say("system_menu", flag(facts.systemMenu));
    say("own_icon", flag(facts.hasOwnIcon));
    return 0;
}

// The titles of the windows, as one value: separated by "|".
std::string titles(const std::vector<std::uintptr_t>& windows)
{
    std::string joined;
    for (const std::uintptr_t window : windows) {
        joined += (joined.empty() ? "" : "|") + testing_support::windowFacts(window).titleUtf8;
    }
    return joined;
}

int taskbar(const std::string& title)
{
    HWND found = FindWindowW(nullptr, wide_text::fromBytes(title).c_str());
    if (found == nullptr) {
        return notFound;
    }
    const auto window = reinterpret_cast<std::uintptr_t>(found);
    const unsigned long process = testing_support::processOf(window);
    say("taskbar", titles(testing_support::taskbarWindows(process)));
    const std::uintptr_t owner = testing_support::windowFacts(window).owner;
    say("owner", owner != 0 ? testing_support::windowFacts(owner).titleUtf8 : std::string());
    return 0;
}

// The sign is not among what is said: the system's icons are each
// process's own, so another process cannot tell which it shows (see sign).
int box(const std::string& caption)
{
    const std::uintptr_t found = testing_support::findMessageBox(caption);
    if (found == 0) {
        return notFound;
    }
    const testing_support::MessageBoxFacts facts = testing_support::readMessageBox(found);
    say("caption", facts.captionUtf8);
    say("text", facts.textUtf8);
    std::string buttons;
    for (const std::string& button : facts.buttonsUtf8) {
        buttons += (buttons.empty() ? "" : "|") + button;
    }
    say("buttons", buttons);
    say("owned", flag(facts.owner != 0));
    return 0;
}

// The system's error sign as a message box draws it, over the system
// colour of the index (the box's background, which differs from one
// version of the system to another), for finding it on the screen: its
// size and its pixels, rows top-down, as hexadecimal RGB triples.
int sign(const std::string& index)
{
    int background = 0;
    const auto [end, error] =
        std::from_chars(index.data(), index.data() + index.size(), background);
    if (error != std::errc() || end != index.data() + index.size()) {
        return 2;
    }
    HICON icon = LoadIconW(nullptr, MAKEINTRESOURCEW(32513)); // IDI_ERROR
    const int size = GetSystemMetrics(SM_CXICON);
    if (icon == nullptr || size <= 0) {
        return drawingFailed;
    }
    const BITMAPINFO info = topDownBitmapInfo(size, size);
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (dc == nullptr || bitmap == nullptr) {
        return drawingFailed;
    }
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all{0, 0, size, size};
    FillRect(dc, &all, GetSysColorBrush(background));
    DrawIconEx(dc, 0, 0, icon, size, size, 0, nullptr, DI_NORMAL);
    GdiFlush();
    std::string pixels;
    const auto* words = static_cast<const std::uint32_t*>(bits);
    char hex[8];
    for (int i = 0; i < size * size; ++i) {
        std::snprintf(hex, sizeof hex, "%06x", static_cast<unsigned>(words[i] & 0xFFFFFF));
        pixels += hex;
    }
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    say("size", std::to_string(size));
    say("pixels", pixels);
    return 0;
}

// WM_QUIT posted to the thread that owns the window, as a task manager or
// another program does to ask a program to end; not sent to the window,
// since the quit message belongs to no window.
int quit(const std::string& title)
{
    HWND found = FindWindowW(nullptr, wide_text::fromBytes(title).c_str());
    if (found == nullptr) {
        return notFound;
    }
    const DWORD thread = GetWindowThreadProcessId(found, nullptr);
    if (thread == 0 || !PostThreadMessageW(thread, WM_QUIT, 0, 0)) {
        say("error", std::to_string(GetLastError()));
        return 3;
    }
    say("thread", std::to_string(thread));
    return 0;
}

int colour(const std::string& index)
{
    int number = 0;
    const auto [end, error] = std::from_chars(index.data(), index.data() + index.size(), number);
    if (error != std::errc() || end != index.data() + index.size()) {
        return 2;
    }
    const std::uint32_t value = testing_support::systemsOwnColor(number);
    say("colour", std::to_string(value & 0xFF) + "," + std::to_string(value >> 8 & 0xFF) + "," +
                      std::to_string(value >> 16 & 0xFF));
    return 0;
}

// What the command says of its argument.
int answer(const std::string& command, const std::string& argument)
{
    if (command == "window") {
        return window(argument);
    }
    if (command == "taskbar") {
        return taskbar(argument);
    }
    if (command == "box") {
        return box(argument);
    }
    if (command == "colour") {
        return colour(argument);
    }
    if (command == "sign") {
        return sign(argument);
    }
    if (command == "quit") {
        return quit(argument);
    }
    return 2;
}

} // namespace

// The wide entry: the arguments as the system passed them, whatever the
// code page.
int wmain(int argc, wchar_t** argv)
{
    if (argc != 3) {
        return 2;
    }
    const int result = answer(wide_text::toBytes(argv[1]), wide_text::toBytes(argv[2]));
    if (result == notFound) {
        say("found", "0");
        return 0;
    }
    return result;
}
