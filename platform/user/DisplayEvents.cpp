#include "platform/user/WindowState.h"

// What the display reports, turned into messages: input goes to the window
// it is meant for, an exposed area is shown again, and the active window
// follows the display's focus. A native window destroyed from outside
// closes its window, as its close button would. A new colour scheme has
// every window painted again, and a window on a screen of another density
// is told so.

namespace window_layer {

namespace {

// One top-level window is active at a time: activating one deactivates the
// one before, whether or not the display said so first.
void activate(HWND topLevel, bool active)
{
    State& s = state();
    if (active) {
        if (s.active && s.active != topLevel) {
            post(s.active, WM_ACTIVATE, WA_INACTIVE);
        }
        s.active = topLevel;
        post(topLevel, WM_ACTIVATE, WA_ACTIVE);
    } else if (s.active == topLevel) {
        s.active = HWND{};
        post(topLevel, WM_ACTIVATE, WA_INACTIVE);
    }
}

// Painted again, everything: what is painted takes the system's colours
// of the moment.
void repaintEveryWindow()
{
    for (const HWND topLevel : state().topLevels) {
        if (Window* w = find(topLevel)) {
            invalidate(*w, clientRect(*w));
        }
    }
}

} // namespace

void translate(const DisplayEvent& event)
{
    if (event.kind == DisplayEvent::Kind::SchemeChanged) {
        repaintEveryWindow();
        return;
    }
    if (event.kind == DisplayEvent::Kind::DescriptorReady) {
        const auto found = state().watched.find(event.descriptor);
        if (found != state().watched.end()) {
            // A copy, since the handler may stop the watch.
            const std::function<void()> onInput = found->second;
            onInput();
        }
        return;
    }
    const HWND window = toHandle(event.window);
    Window* topLevel = find(window);
    if (topLevel == nullptr) {
        return;
    }
    switch (event.kind) {
    case DisplayEvent::Kind::Expose:
        // The back buffer still holds the pixels; only show them again,
        // once what is due to be painted has been.
        presentLater(*topLevel, toRect(event.area));
        break;
    case DisplayEvent::Kind::MouseDown:
    case DisplayEvent::Kind::MouseUp:
    case DisplayEvent::Kind::MouseMove:
        routeMouse(event);
        break;
    case DisplayEvent::Kind::KeyDown:
    case DisplayEvent::Kind::KeyUp:
        routeKey(event);
        break;
    case DisplayEvent::Kind::CloseRequest:
        routeCloseRequest(window);
        break;
    case DisplayEvent::Kind::FocusIn:
        activate(window, true);
        break;
    case DisplayEvent::Kind::FocusOut:
        activate(window, false);
        break;
    case DisplayEvent::Kind::DragOver:
        askAboutDrag(window, event);
        break;
    case DisplayEvent::Kind::Drop:
        deliverDrop(window, event);
        break;
    case DisplayEvent::Kind::DensityChanged:
        post(window, WM_DPICHANGED, MAKEWPARAM(event.dotsPerInch, event.dotsPerInch));
        break;
    case DisplayEvent::Kind::SchemeChanged:
    case DisplayEvent::Kind::DescriptorReady:
        // Above: neither is about one window.
        break;
    case DisplayEvent::Kind::WindowGone:
        // Nothing shows the window any more, so it closes disabled or not;
        // a main window's closing ends the program as usual.
        activate(window, false);
        post(window, WM_CLOSE);
        break;
    }
}

void forgetActivation(HWND window)
{
    if (state().active == window) {
        state().active = HWND{};
    }
}

} // namespace window_layer
