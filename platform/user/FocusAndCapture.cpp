/*
 * Keeps two handles in the shared state and changes them on request. A change of focus messages
 * the old window and then the new one, while releasing the capture messages only the window that
 * held it. A window that goes is cleared from both without a message.
 */
#include "platform/user/WindowState.h"

// The keyboard focus and the mouse capture: one window each at most, told
// when it gains or loses them, and forgotten when it goes.

namespace window_layer {

void forgetFocusAndCapture(HWND window)
{
    State& s = state();
    if (s.focus == window) {
        s.focus = HWND{};
    }
    if (s.capture == window) {
        s.capture = HWND{};
    }
}

} // namespace window_layer

using namespace window_layer;

HWND SetFocus(HWND window)
{
    State& s = state();
    const HWND previous = s.focus;
    // Nothing is sent for an unchanged focus or a handle that finds no window; a null one passes
    // and takes the focus away.
    if (window == previous || (window && find(window) == nullptr)) {
        return previous;
    }
    // Stored before either message, so a handler that asks GetFocus already gets the new window.
    s.focus = window;
    if (previous) {
        SendMessage(previous, WM_KILLFOCUS, window.value, 0);
    }
    if (window) {
        SendMessage(window, WM_SETFOCUS, previous.value, 0);
    }
    return previous;
}

bool SetForegroundWindow(HWND window)
{
    const Window* w = find(window);
    if (w == nullptr || w->parent || !state().backend) {
        return false;
    }
    state().backend->focusWindow(window);
    return true;
}

HWND GetFocus()
{
    return state().focus;
}

HWND SetCapture(HWND window)
{
    State& s = state();
    const HWND previous = s.capture;
    s.capture = window;
    return previous;
}

bool ReleaseCapture()
{
    State& s = state();
    const HWND previous = s.capture;
    s.capture = HWND{};
    if (previous) {
        SendMessage(previous, WM_CAPTURECHANGED, 0, 0);
    }
    return true;
}

HWND GetCapture()
{
    return state().capture;
}
