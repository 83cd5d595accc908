#include "platform/user/WindowState.h"

#include "platform/gdi/RectMath.h"

// Which window the user's input reaches: the mouse goes to the window that
// holds the capture, or else to the topmost shown window under it; keys go
// to the focused window of the top-level window they arrived at. Nothing
// reaches a disabled window, or one inside a disabled window.

namespace window_layer {

namespace {

bool inputAllowed(HWND handle)
{
    for (Window* w = find(handle); w != nullptr; w = find(w->parent)) {
        if (!w->enabled) {
            return false;
        }
    }
    return handle ? find(handle) != nullptr : false;
}

} // namespace

void routeMouse(const DisplayEvent& event)
{
    const HWND capture = state().capture;
    const HWND topLevel = toHandle(event.window);
    const Window* top = find(topLevel);
    const POINT point{event.x, event.y};
    // Where a window manager has made the native window larger than the
    // client, what lies beyond the client is no window's.
    if (!capture && (top == nullptr || !contains(clientRect(*top), point))) {
        return;
    }
    const HWND target = capture ? capture : ChildWindowFromPoint(topLevel, point);
    const Window* window = find(target);
    // Disabling releases the capture, so the capture holder may always
    // have the mouse.
    if (window == nullptr || (!capture && !inputAllowed(target))) {
        return;
    }
    // A click gives its window the keyboard where nobody else does (no
    // window manager runs); a disabled one gets nothing.
    if (event.kind == DisplayEvent::Kind::MouseDown && state().active != topLevel &&
        inputAllowed(topLevel)) {
        SetForegroundWindow(topLevel);
    }
    const POINT origin = originInTopLevel(*window);
    const LPARAM where = MAKELPARAM(event.x - origin.x, event.y - origin.y);
    const unsigned message = event.kind == DisplayEvent::Kind::MouseDown ? WM_LBUTTONDOWN
                             : event.kind == DisplayEvent::Kind::MouseUp ? WM_LBUTTONUP
                                                                         : WM_MOUSEMOVE;
    post(target, message, 0, where);
}

void routeKey(const DisplayEvent& event)
{
    const HWND focus = state().focus;
    const HWND topLevel = toHandle(event.window);
    const HWND target = focus && topLevelOf(focus) == topLevel ? focus : topLevel;
    if (!inputAllowed(target)) {
        return;
    }
    const bool down = event.kind == DisplayEvent::Kind::KeyDown;
    const unsigned message =
        event.alt ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
    post(target, message, event.virtualKey, 0);
}

void routeCloseRequest(HWND topLevel)
{
    if (inputAllowed(topLevel)) {
        post(topLevel, WM_CLOSE);
    }
}

} // namespace window_layer

using namespace window_layer;

bool EnableWindow(HWND window, bool enable)
{
    Window* w = find(window);
    if (w == nullptr) {
        return false;
    }
    w->enabled = enable;
    // A disabled window takes no input, so the capture in its top-level
    // window ends.
    const HWND capture = state().capture;
    if (!enable && capture && topLevelOf(capture) == topLevelOf(window)) {
        ReleaseCapture();
    }
    return true;
}

bool IsWindowEnabled(HWND window)
{
    const Window* w = find(window);
    return w != nullptr && w->enabled;
}
