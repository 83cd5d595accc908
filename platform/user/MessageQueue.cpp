#include "platform/user/WindowState.h"

#include "platform/user/PaintScope.h"

// The message queue and its pump. Posted messages and the display's input
// come first, in order; a paint message is made only when nothing else is
// waiting, and what has been painted is shown once no paint is due either.
// Messages for a window go with it.

namespace window_layer {

void post(HWND window, unsigned message, WPARAM wParam, LPARAM lParam)
{
    state().queue.push_back(MSG{window, message, wParam, lParam});
}

void dropMessagesFor(HWND window)
{
    std::erase_if(state().queue, [&](const MSG& m) {
        if (m.hwnd != window || m.message == WM_QUIT) {
            return false;
        }
        if (m.message == WM_DROPFILES) {
            releaseDrop(m.wParam);
        }
        return true;
    });
}

} // namespace window_layer

using namespace window_layer;

namespace {

struct PumpResult {
    bool alive = false;
    bool gotEvents = false;
};

// Turns what the display has into messages.
PumpResult pumpDisplay(bool wait)
{
    State& s = state();
    if (!s.backend) {
        return {};
    }
    std::vector<DisplayEvent> events;
    const bool alive = s.backend->takeEvents(events, wait);
    for (const DisplayEvent& event : events) {
        translate(event);
    }
    return {alive, !events.empty()};
}

bool takeQueued(MSG& message)
{
    State& s = state();
    if (s.queue.empty()) {
        return false;
    }
    message = s.queue.front();
    s.queue.pop_front();
    retryDeferredPaints();
    return true;
}

} // namespace

bool PostMessage(HWND window, unsigned message, WPARAM wParam, LPARAM lParam)
{
    if (find(window) == nullptr) {
        return false;
    }
    post(window, message, wParam, lParam);
    return true;
}

LRESULT SendMessage(HWND window, unsigned message, WPARAM wParam, LPARAM lParam)
{
    const Window* w = find(window);
    if (w == nullptr) {
        return 0;
    }
    // A copy, since the handler may destroy the window.
    const WNDPROC procedure = w->procedure;
    return procedure ? procedure(window, message, wParam, lParam)
                     : DefWindowProc(window, message, wParam, lParam);
}

void PostQuitMessage(int exitCode)
{
    post(HWND{}, WM_QUIT, static_cast<WPARAM>(exitCode));
}

bool PeekMessage(MSG& message)
{
    for (;;) {
        if (takeQueued(message)) {
            return true;
        }
        // Some events make no message (a move over nothing); keep going
        // while the display has more.
        if (!pumpDisplay(false).gotEvents) {
            if (makePaintMessage(message)) {
                return true;
            }
            // Nothing more is due: what was painted or exposed is shown.
            presentPending();
            // Everything asked for has been handled and shown.
            endBusyCursor();
            return false;
        }
    }
}

bool GetMessage(MSG& message)
{
    for (;;) {
        if (PeekMessage(message)) {
            return message.message != WM_QUIT;
        }
        // A display gone for good sends nothing more: the loop ends once
        // what is queued has been taken.
        if (!pumpDisplay(true).alive && state().queue.empty()) {
            message = MSG{HWND{}, WM_QUIT, 0, 0};
            return false;
        }
    }
}

LRESULT DispatchMessage(const MSG& message)
{
    if (message.message != WM_DROPFILES) {
        return SendMessage(message.hwnd, message.message, message.wParam, message.lParam);
    }
    // The drop's files are the handler's to read until it returns.
    struct Release {
        WPARAM drop;
        ~Release() { releaseDrop(drop); }
    } release{message.wParam};
    return SendMessage(message.hwnd, message.message, message.wParam, message.lParam);
}

LRESULT DefWindowProc(HWND window, unsigned message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_PAINT: {
        // Nothing drawn, but the area is valid again.
        const PaintScope paint(window);
        return 0;
    }
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_DPICHANGED:
        // A window that does not fit itself to the density keeps its size.
        if (RECT client; topLevelOf(window) == window && GetWindowRect(window, client)) {
            SetClientSize(window, client.right, client.bottom);
        }
        return 0;
    case WM_SYSKEYDOWN:
        // Alt+F4 closes the top-level window, whether or not a window
        // manager is there to do it.
        if (wParam == VK_F4) {
            PostMessage(topLevelOf(window), WM_CLOSE, 0, 0);
        }
        return 0;
    default:
        return 0;
    }
}
