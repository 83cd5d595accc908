// The Windows display's events: the system's messages to the program's
// windows turned into the window layer's events, and the wait for them.
// The application's window makes none: it hands on what the user asks of
// the program as a whole.

#include "platform/user/DisplayPrivateWindows.h"

#include "platform/gdi/SystemLibraryWindows.h"

#include <windows.h>
// After <windows.h>, on which it builds.
#include <shellapi.h>

#include <filesystem>
#include <string>

#include <algorithm>

namespace {

HWND handleOf(std::uintptr_t window)
{
    return reinterpret_cast<HWND>(window);
}

// What a drop is read with, from shell32, which is loaded from the system's
// folder when the first drop arrives: a program that is never given a file
// does not pay for it at start-up. Null functions where it cannot be had.
struct DropFunctions {
    decltype(&DragQueryFileW) queryFile = nullptr;
    decltype(&DragQueryPoint) queryPoint = nullptr;
    decltype(&DragFinish) finish = nullptr;
};

const DropFunctions& dropFunctions()
{
    static const DropFunctions functions = [] {
        DropFunctions result;
        using system_library::function;
        const HMODULE shell32 = system_library::load(L"shell32.dll");
        if (shell32 == nullptr) {
            return result;
        }
        result.queryFile = function<decltype(&DragQueryFileW)>(shell32, "DragQueryFileW");
        result.queryPoint = function<decltype(&DragQueryPoint)>(shell32, "DragQueryPoint");
        result.finish = function<decltype(&DragFinish)>(shell32, "DragFinish");
        return result;
    }();
    return functions;
}

// Posted to the application's window once its activation is complete.
constexpr UINT handOnActivationMessage = WM_APP;

// The enabled window of this thread shown above a disabled one, as a box
// above the window it keeps disabled; null for none. GW_ENABLEDPOPUP says
// as much on Windows, but Wine does not implement it.
HWND enabledWindowAbove(HWND owner)
{
    struct Search {
        HWND owner;
        HWND found;
    } search{owner, nullptr};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM data) -> BOOL {
            auto* search = reinterpret_cast<Search*>(data);
            if (GetWindow(window, GW_OWNER) == search->owner && IsWindowVisible(window) &&
                IsWindowEnabled(window)) {
                search->found = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

void dispatch(MSG& message)
{
    // Translated, so that the system's keyboard handling (Alt with a key for
    // the system menu) sees the characters it needs.
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

} // namespace

void DisplayConnectionWindows::takeEvents(std::vector<DisplayEvent>& events, bool wait)
{
    // Some messages make no event (the system's own); wait for one that
    // does. Those the system sends rather than posts (the focus leaving for
    // another program's window) are handled inside a wait for a posted
    // message without ending it, so this waits for input of any kind, sent
    // messages included, and looks again.
    woken_ = false;
    bool quit = !dispatchQueued();
    while (wait && !quit && pending_.empty() && !woken_) {
        MsgWaitForMultipleObjectsEx(0, nullptr, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        quit = !dispatchQueued();
    }
    events.insert(events.end(), pending_.begin(), pending_.end());
    pending_.clear();
}

bool DisplayConnectionWindows::dispatchQueued()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            requestEveryWindowsClose();
            return false;
        }
        dispatch(message);
    }
    return true;
}

void DisplayConnectionWindows::requestEveryWindowsClose()
{
    // The program posts no quit of the system's own (its loop is the window
    // layer's), so this one came from outside: another program, or a task
    // manager ending this one. By the system's convention it asks the
    // program to end, so every window is asked to close, as its close
    // button would ask.
    for (const auto& [id, native] : windows_) {
        add(DisplayEvent::Kind::CloseRequest, native.handle);
    }
}

void DisplayConnectionWindows::add(DisplayEvent::Kind kind, std::uintptr_t window,
                                   std::intptr_t position)
{
    DisplayEvent event;
    event.kind = kind;
    event.window = idOf(window);
    event.x = static_cast<short>(LOWORD(position));
    event.y = static_cast<short>(HIWORD(position));
    if (event.window != 0) {
        pending_.push_back(event);
    }
}

void DisplayConnectionWindows::addKey(DisplayEvent::Kind kind, std::uintptr_t window,
                                      std::uintptr_t key)
{
    DisplayEvent event;
    event.kind = kind;
    event.window = idOf(window);
    event.virtualKey = static_cast<unsigned>(key);
    event.alt = GetKeyState(VK_MENU) < 0;
    event.shift = GetKeyState(VK_SHIFT) < 0;
    event.control = GetKeyState(VK_CONTROL) < 0;
    if (event.window != 0) {
        pending_.push_back(event);
    }
}

void DisplayConnectionWindows::addPaint(std::uintptr_t window)
{
    PAINTSTRUCT paint;
    if (BeginPaint(handleOf(window), &paint) == nullptr) {
        return;
    }
    const RECT area = paint.rcPaint;
    EndPaint(handleOf(window), &paint);
    DisplayEvent event;
    event.kind = DisplayEvent::Kind::Expose;
    event.window = idOf(window);
    event.area = DisplayArea{area.left, area.top, area.right, area.bottom};
    if (event.window != 0 && area.left < area.right && area.top < area.bottom) {
        pending_.push_back(event);
    }
}

void DisplayConnectionWindows::addDrop(std::uintptr_t window, std::uintptr_t drop)
{
    const DropFunctions& functions = dropFunctions();
    if (functions.queryFile == nullptr || functions.queryPoint == nullptr ||
        functions.finish == nullptr) {
        return;
    }
    const auto handle = reinterpret_cast<HDROP>(drop);
    DisplayEvent event;
    event.kind = DisplayEvent::Kind::Drop;
    event.window = idOf(window);
    const UINT count = functions.queryFile(handle, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        // The length without its terminator; long names (past MAX_PATH)
        // come whole.
        const UINT length = functions.queryFile(handle, i, nullptr, 0);
        std::wstring name(length + 1, L'\0');
        const UINT copied = functions.queryFile(handle, i, name.data(), length + 1);
        name.resize(copied);
        event.files.emplace_back(name);
    }
    POINT at{};
    // In the client's coordinates; false where the drop was on the frame.
    const bool inClient = functions.queryPoint(handle, &at) != 0;
    functions.finish(handle);
    event.x = at.x;
    event.y = at.y;
    if (event.window != 0 && inClient && !event.files.empty()) {
        pending_.push_back(std::move(event));
    }
}

void DisplayConnectionWindows::addSchemeChange()
{
    // Every top-level window hears of it; one repaint is enough.
    const bool known = std::any_of(pending_.begin(), pending_.end(), [](const DisplayEvent& e) {
        return e.kind == DisplayEvent::Kind::SchemeChanged;
    });
    if (!known) {
        DisplayEvent event;
        event.kind = DisplayEvent::Kind::SchemeChanged;
        pending_.push_back(event);
    }
}

std::intptr_t DisplayConnectionWindows::densityChanged(std::uintptr_t window, std::uintptr_t wParam,
                                                       std::intptr_t lParam)
{
    // The place the system suggests is taken at once, as the system asks:
    // a window that straddles two screens would otherwise go back and forth
    // between their densities. Its size was the window's own answer to
    // WM_GETDPISCALEDSIZE, if it had one.
    if (const auto* suggested = reinterpret_cast<const RECT*>(lParam); suggested != nullptr) {
        SetWindowPos(handleOf(window), nullptr, suggested->left, suggested->top,
                     suggested->right - suggested->left, suggested->bottom - suggested->top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    DisplayEvent event;
    event.kind = DisplayEvent::Kind::DensityChanged;
    event.window = idOf(window);
    event.dotsPerInch = HIWORD(wParam);
    if (event.window != 0 && event.dotsPerInch > 0) {
        pending_.push_back(event);
    }
    return 0;
}

std::intptr_t DisplayConnectionWindows::scaledSize(std::uintptr_t window, std::uintptr_t wParam,
                                                   std::intptr_t lParam)
{
    // The window's layout does not grow in proportion to the density (its
    // text does not), so the window says what client it will take, and the
    // frame is added at the new density. Without an answer the system
    // scales the window in proportion.
    auto* size = reinterpret_cast<SIZE*>(lParam);
    const DisplayWindowId id = idOf(window);
    const int dpi = static_cast<int>(wParam);
    int clientWidth = 0;
    int clientHeight = 0;
    if (size == nullptr || id == 0 || dpi <= 0 || !clientSizeAtDensity_ ||
        !clientSizeAtDensity_(id, dpi, clientWidth, clientHeight)) {
        return FALSE;
    }
    int width = 0;
    int height = 0;
    display_windows::outerSizeAt(window, dpi, clientWidth, clientHeight, width, height);
    size->cx = width;
    size->cy = height;
    return TRUE;
}

std::intptr_t DisplayConnectionWindows::handleApplicationMessage(unsigned message,
                                                                 std::uintptr_t wParam,
                                                                 std::intptr_t lParam)
{
    HWND application = handleOf(application_);
    switch (message) {
    case WM_ACTIVATE:
        // Chosen on the taskbar or in the task switcher: once the system
        // has done activating it, the program's own window takes over.
        if (LOWORD(wParam) != WA_INACTIVE) {
            PostMessageW(application, handOnActivationMessage, 0, 0);
        }
        return 0;
    case handOnActivationMessage:
        handOnActivation();
        return 0;
    case WM_CLOSE:
        // "Close window" on the taskbar: a close request for each window
        // it stands for, which the window layer decides on.
        for (const auto& [id, native] : windows_) {
            if (native.ownedByApplication) {
                add(DisplayEvent::Kind::CloseRequest, native.handle);
            }
        }
        return 0;
    default:
        return DefWindowProcW(application, message, wParam, lParam);
    }
}

void DisplayConnectionWindows::handOnActivation()
{
    HWND application = handleOf(application_);
    // Something else may have taken the activation meanwhile.
    if (application == nullptr || GetActiveWindow() != application) {
        return;
    }
    // The window the user was last in, or else the first one shown; above
    // a window that a box keeps disabled, the box.
    HWND target = GetLastActivePopup(application);
    if (target == application || target == nullptr) {
        target = nullptr;
        for (const auto& [id, native] : windows_) {
            if (native.ownedByApplication && IsWindowVisible(handleOf(native.handle))) {
                target = handleOf(native.handle);
                break;
            }
        }
    }
    if (target != nullptr && !IsWindowEnabled(target)) {
        target = enabledWindowAbove(target);
    }
    if (target != nullptr && IsWindowVisible(target) && IsWindowEnabled(target)) {
        SetActiveWindow(target);
    }
}

std::intptr_t DisplayConnectionWindows::handleMessage(std::uintptr_t window, unsigned message,
                                                      std::uintptr_t wParam, std::intptr_t lParam)
{
    if (application_ != 0 && window == application_) {
        return handleApplicationMessage(message, wParam, lParam);
    }
    switch (message) {
    case WM_PAINT:
        addPaint(window);
        return 0;
    case WM_ERASEBKGND:
        // The next paint covers the client whole.
        return 1;
    case WM_LBUTTONDOWN:
        // The release comes to this window wherever it happens.
        SetCapture(handleOf(window));
        add(DisplayEvent::Kind::MouseDown, window, lParam);
        return 0;
    case WM_LBUTTONUP:
        add(DisplayEvent::Kind::MouseUp, window, lParam);
        if (GetCapture() == handleOf(window)) {
            ReleaseCapture();
        }
        return 0;
    case WM_MOUSEMOVE:
        add(DisplayEvent::Kind::MouseMove, window, lParam);
        return 0;
    case WM_KEYDOWN:
        addKey(DisplayEvent::Kind::KeyDown, window, wParam);
        return 0;
    case WM_KEYUP:
        addKey(DisplayEvent::Kind::KeyUp, window, wParam);
        return 0;
    case WM_CLOSE:
        // The window layer decides; the window stays until it is destroyed.
        add(DisplayEvent::Kind::CloseRequest, window);
        return 0;
    case WM_SETFOCUS:
        add(DisplayEvent::Kind::FocusIn, window);
        return 0;
    case WM_KILLFOCUS:
        add(DisplayEvent::Kind::FocusOut, window);
        return 0;
    case WM_DROPFILES:
        addDrop(window, wParam);
        return 0;
    case WM_SETCURSOR:
        if (setCursorFor(window, lParam)) {
            return TRUE;
        }
        return DefWindowProcW(handleOf(window), message, wParam, lParam);
    case WM_SYSCOLORCHANGE:
    case WM_SETTINGCHANGE:
        // Another colour scheme (a high-contrast one, say), or another
        // setting of how windows look: everything is painted again.
        addSchemeChange();
        return DefWindowProcW(handleOf(window), message, wParam, lParam);
    case WM_GETDPISCALEDSIZE:
        return scaledSize(window, wParam, lParam);
    case WM_DPICHANGED:
        return densityChanged(window, wParam, lParam);
    case WM_GETOBJECT:
        // An object of assistive technology's: the program's bridge answers
        // for its client areas, the system for everything else.
        if (std::intptr_t result = 0;
            objectAnswer_ && objectAnswer_(window, wParam, lParam, result)) {
            return result;
        }
        return DefWindowProcW(handleOf(window), message, wParam, lParam);
    default:
        return DefWindowProcW(handleOf(window), message, wParam, lParam);
    }
}
