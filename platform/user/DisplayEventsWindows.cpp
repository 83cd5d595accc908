// The Windows display's events: the system's messages to the program's
// windows turned into the window layer's events, and the wait for them.

#include "platform/user/DisplayPrivateWindows.h"

#include <windows.h>

namespace {

HWND handleOf(std::uintptr_t window)
{
    return reinterpret_cast<HWND>(window);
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

std::intptr_t DisplayConnectionWindows::handleMessage(std::uintptr_t window, unsigned message,
                                                      std::uintptr_t wParam, std::intptr_t lParam)
{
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
