// The Windows display's connection to the desktop: the program's window
// class, whose procedure hands each window's messages to the connection
// that made it, and the screen's density.

#include "platform/user/DisplayPrivateWindows.h"

#include "platform/gdi/WideTextWindows.h"

#include <windows.h>

namespace {

LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* connection =
        reinterpret_cast<DisplayConnectionWindows*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (connection == nullptr) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    return connection->handleMessage(reinterpret_cast<std::uintptr_t>(window), message, wParam,
                                     lParam);
}

// The system's own words for an error code, without the line break they
// end in; empty where it has none.
std::string systemText(DWORD code)
{
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
    std::wstring words;
    if (length > 0 && text != nullptr) {
        words.assign(text, length);
    }
    LocalFree(text);
    while (!words.empty() && (words.back() == L'\n' || words.back() == L'\r' ||
                              words.back() == L' ' || words.back() == L'\t')) {
        words.pop_back();
    }
    return wide_text::toBytes(words);
}

// "The Windows desktop refused ...: <the system's words> (<call>, error
// <code>)": what failed, why in the system's words, and where.
std::string refusal(const char* what, const char* call, DWORD code)
{
    const std::string words = systemText(code);
    return std::string("The Windows desktop refused ") + what + (words.empty() ? "" : ": ") +
           words + " (" + call + ", error " + std::to_string(code) + ")";
}

bool registerClass(std::string& failure)
{
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = windowProcedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.lpszClassName = display_windows::windowClassName;
    // No background brush: every pixel of the client is the program's.
    if (RegisterClassExW(&windowClass) != 0) {
        return true;
    }
    const DWORD error = GetLastError();
    // Registered by an earlier connection of this process, and kept. A class
    // of that name with another procedure is someone else's: the windows
    // made of it would never tell this connection anything.
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof existing;
    if (error == ERROR_CLASS_ALREADY_EXISTS &&
        GetClassInfoExW(instance, display_windows::windowClassName, &existing) &&
        existing.lpfnWndProc == windowProcedure) {
        return true;
    }
    failure = refusal("the program's window class", "RegisterClassExW", error);
    return false;
}

} // namespace

std::unique_ptr<DisplayConnectionWindows> DisplayConnectionWindows::open(std::string& failure)
{
    if (!registerClass(failure)) {
        return nullptr;
    }
    return std::make_unique<DisplayConnectionWindows>();
}

DisplayConnectionWindows::~DisplayConnectionWindows()
{
    // The application's window goes with the last window it owns.
    while (!windows_.empty()) {
        destroy(windows_.begin()->first);
    }
}

int DisplayConnectionWindows::dotsPerInch() const
{
    HDC screen = GetDC(nullptr);
    const int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
    if (screen != nullptr) {
        ReleaseDC(nullptr, screen);
    }
    return dpi > 0 ? dpi : 96;
}
