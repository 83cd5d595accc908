/*
 * Runs a tree of windows over a display backend: display events become queued messages, which are
 * handed out one at a time and dispatched to the target window's procedure. Paint messages are
 * made on demand from the windows' invalid areas, once neither the queue nor the display has
 * anything more. A procedure draws through a context onto its top-level window's back buffer, and
 * ending the paint hands the changed area to the backend. All of this shares one state object.
 * Windows are named by handle and looked up again after calls that may have destroyed them.
 */
#include "platform/user/WindowSystem.h"

#include "platform/gdi/Gdi.h"
#include "platform/gdi/RectMath.h"
#include "platform/gdi/Text.h"

#include <algorithm>
#include <deque>
#include <map>
#include <vector>

namespace {

struct Window {
    HWND handle;
    HWND parent;
    RECT rect; // in the parent's client coordinates; (0, 0, w, h) at the top
    bool visible = false;
    bool enabled = true;
    std::vector<HWND> children; // in creation order, later ones on top
    WNDPROC procedure;
    // While this is false, invalidArea is stale and must not be read; invalidate() then overwrites
    // it instead of uniting with it.
    bool invalid = false;
    // A paint that could not get a device context: tried again once
    // something else has happened, so that a shortage does not spin.
    bool paintDeferred = false;
    RECT invalidArea;   // in client coordinates
    HBITMAP backBuffer; // top-level windows only
    // Set once WM_DESTROY has been handled. From then on find() treats the window as gone,
    // although its entry exists until the teardown ends.
    bool destroying = false;
};

// Everything the window layer keeps. One per process, like the display.
struct WindowSystem {
    // A map keeps its nodes in place, so a Window pointer survives the creation or removal of
    // other windows.
    std::map<std::uint32_t, Window> windows;
    std::vector<HWND> topLevels; // in creation order
    // Counts up and does not go back when a window is destroyed, so an old handle finds nothing
    // rather than a newer window.
    std::uint32_t nextHandle = 1;
    std::deque<MSG> queue;
    bool quitPosted = false;
    HWND focus;
    HWND active;
    HWND capture;
    std::unique_ptr<DisplayBackend> backend;
};

WindowSystem& system()
{
    // Built on first use, which is why prepareWindows() can settle when that happens.
    static WindowSystem windowSystem;
    return windowSystem;
}

Window* find(HWND handle)
{
    auto& windows = system().windows;
    const auto found = windows.find(handle.value);
    return found == windows.end() || found->second.destroying ? nullptr : &found->second;
}

HWND topLevelOf(HWND handle)
{
    // Climbs by handle; if a link of the chain is missing or being destroyed, the result is null
    // rather than a partial answer.
    for (Window* w = find(handle); w != nullptr; w = find(w->parent)) {
        if (!w->parent) {
            return w->handle;
        }
    }
    return HWND{};
}

// Where a window's client (0, 0) lies in its top-level window's client area.
POINT originInTopLevel(const Window& window)
{
    POINT origin{0, 0};
    // Adds up the offsets of the window and its ancestors, leaving out the top-level one. A button
    // at (10, 5) in a panel at (100, 50) starts at (110, 55).
    for (const Window* w = &window; w != nullptr && w->parent; w = find(w->parent)) {
        origin.x += w->rect.left;
        origin.y += w->rect.top;
    }
    return origin;
}

RECT clientRect(const Window& window)
{
    return RECT{0, 0, window.rect.right - window.rect.left, window.rect.bottom - window.rect.top};
}

void invalidate(Window& window, const RECT& area)
{
    const RECT clipped = intersect(area, clientRect(window));
    if (isEmpty(clipped)) {
        return;
    }
    // One rectangle holds everything pending, so a second invalidation widens the area instead of
    // replacing it.
    window.invalidArea = window.invalid ? unite(window.invalidArea, clipped) : clipped;
    window.invalid = true;
    // Children share the parent's pixels, so what the parent repaints under
    // them they must repaint over it.
    for (const HWND child : window.children) {
        if (Window* c = find(child); c != nullptr && c->visible) {
            // The area is moved into the child's coordinates and clipped there by the recursive
            // call. With area (0, 0, 50, 30) and a child at (40, 10, 100, 40), the child sees
            // (-40, -10, 10, 20) and keeps (0, 0, 10, 20).
            invalidate(*c, offset(area, -c->rect.left, -c->rect.top));
        }
    }
}

bool showing(const Window& window)
{
    for (const Window* w = &window; w != nullptr; w = find(w->parent)) {
        if (!w->visible) {
            return false;
        }
    }
    return true;
}

// The first window needing paint: top-level windows in creation order, and
// in each a parent before its children.
Window* findInvalid(HWND handle)
{
    Window* window = find(handle);
    // Stopping at a hidden window leaves out its whole subtree; whatever is invalid there stays so
    // until the window is shown.
    if (window == nullptr || !window->visible) {
        return nullptr;
    }
    if (window->invalid) {
        // A window still waiting for a context keeps its children waiting
        // too: painted first, they would be painted over.
        return window->paintDeferred ? nullptr : window;
    }
    for (const HWND child : window->children) {
        if (Window* found = findInvalid(child)) {
            return found;
        }
    }
    return nullptr;
}

Window* nextToPaint()
{
    for (const HWND top : system().topLevels) {
        if (Window* found = findInvalid(top)) {
            return found;
        }
    }
    return nullptr;
}

bool inputAllowed(HWND handle)
{
    for (Window* w = find(handle); w != nullptr; w = find(w->parent)) {
        if (!w->enabled) {
            return false;
        }
    }
    // The loop does not run at all for a null or unknown handle, so reaching this point does not
    // yet prove that the window exists.
    return handle ? find(handle) != nullptr : false;
}

void post(HWND window, unsigned message, WPARAM wParam = 0, LPARAM lParam = 0)
{
    system().queue.push_back(MSG{window, message, wParam, lParam});
}

// One top-level window is active at a time: activating one deactivates the
// one before, whether or not the display said so first.
void activate(HWND topLevel, bool active)
{
    WindowSystem& s = system();
    if (active) {
        // Losing activation is posted ahead of gaining it, so the old window handles its message
        // first. A late FocusOut for the old window then finds another one active and posts
        // nothing.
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

void translateMouse(const DisplayEvent& event)
{
    WindowSystem& s = system();
    // A capturing window gets the mouse wherever the pointer is. Otherwise the deepest visible
    // child gets it, and if that child is disabled the event is dropped rather than passed to its
    // parent.
    const HWND target =
        s.capture ? s.capture : ChildWindowFromPoint(event.window, {event.x, event.y});
    const Window* window = find(target);
    if (window == nullptr || (!s.capture && !inputAllowed(target))) {
        return;
    }
    const POINT origin = originInTopLevel(*window);
    // The handler expects its own client coordinates: for a child at (100, 50), an event at (110,
    // 55) arrives as (10, 5). Under capture they may be negative or beyond the window's size.
    const LPARAM where = MAKELPARAM(event.x - origin.x, event.y - origin.y);
    const unsigned message = event.kind == DisplayEvent::Kind::MouseDown ? WM_LBUTTONDOWN
                             : event.kind == DisplayEvent::Kind::MouseUp ? WM_LBUTTONUP
                                                                         : WM_MOUSEMOVE;
    post(target, message, 0, where);
}

void translateKey(const DisplayEvent& event)
{
    WindowSystem& s = system();
    // Keys go to the focused window of the top-level window they arrived
    // at, or to that window itself.
    HWND target = s.focus && topLevelOf(s.focus) == event.window ? s.focus : event.window;
    if (!inputAllowed(target)) {
        return;
    }
    const bool down = event.kind == DisplayEvent::Kind::KeyDown;
    // With Alt held, the key travels as a system key message, the form in which DefWindowProc()
    // looks for Alt+F4.
    const unsigned message =
        event.alt ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
    post(target, message, event.virtualKey, 0);
}

void translate(const DisplayEvent& event)
{
    Window* window = find(event.window);
    if (window == nullptr) {
        return;
    }
    switch (event.kind) {
    case DisplayEvent::Kind::Expose:
        // The back buffer still holds the pixels; only show them again.
        if (const PixelSurface* pixels = GetWindowPixels(event.window)) {
            system().backend->present(event.window, *pixels,
                                      intersect(event.area, clientRect(*window)));
        }
        break;
    case DisplayEvent::Kind::MouseDown:
    case DisplayEvent::Kind::MouseUp:
    case DisplayEvent::Kind::MouseMove:
        translateMouse(event);
        break;
    case DisplayEvent::Kind::KeyDown:
    case DisplayEvent::Kind::KeyUp:
        translateKey(event);
        break;
    case DisplayEvent::Kind::CloseRequest:
        // A disabled top-level window, such as one waiting behind a dialog, ignores its close
        // button.
        if (inputAllowed(event.window)) {
            post(event.window, WM_CLOSE);
        }
        break;
    case DisplayEvent::Kind::FocusIn:
        activate(event.window, true);
        break;
    case DisplayEvent::Kind::FocusOut:
        activate(event.window, false);
        break;
    case DisplayEvent::Kind::WindowGone:
        // Nothing shows the window any more, so it closes as its close
        // button would close it, disabled or not; a main window's closing
        // ends the program as usual.
        activate(event.window, false);
        post(event.window, WM_CLOSE);
        break;
    }
}

struct PumpResult {
    bool alive = false;
    bool gotEvents = false;
};

// Turns what the display has into messages.
PumpResult pumpDisplay(bool wait)
{
    WindowSystem& s = system();
    // Without a backend both results are false, which makes GetMessage() end the loop instead of
    // waiting for input that cannot come.
    if (!s.backend) {
        return {};
    }
    std::vector<DisplayEvent> events;
    // The whole batch is translated before any handler runs, so the messages keep the order in
    // which the display reported the events.
    const bool alive = s.backend->takeEvents(events, wait);
    for (const DisplayEvent& event : events) {
        translate(event);
    }
    return {alive, !events.empty()};
}

bool takeQueued(MSG& message)
{
    WindowSystem& s = system();
    if (s.queue.empty()) {
        return false;
    }
    message = s.queue.front();
    s.queue.pop_front();
    // Anything happening may have freed what a deferred paint lacked.
    for (auto& [value, window] : s.windows) {
        window.paintDeferred = false;
    }
    return true;
}

bool makePaintMessage(MSG& message)
{
    Window* window = nextToPaint();
    if (window == nullptr) {
        return false;
    }
    // The window stays invalid until BeginPaint() clears it, so a handler that never calls
    // BeginPaint() is given the same message again.
    message = MSG{window->handle, WM_PAINT, 0, 0};
    return true;
}

void destroyTree(HWND handle)
{
    Window* window = find(handle);
    if (window == nullptr) {
        return;
    }
    // A copy, because each child removes itself from the parent's list as it is destroyed.
    const std::vector<HWND> children = window->children;
    for (const HWND child : children) {
        destroyTree(child);
    }
    WindowSystem& s = system();
    if (window->procedure) {
        // The handler runs while the window can still be found, though its children are already
        // gone.
        window->procedure(handle, WM_DESTROY, 0, 0);
    }
    // The handler may have destroyed windows itself, so the earlier pointer is not trusted past
    // this call.
    window = find(handle);
    if (window == nullptr) {
        return;
    }
    window->destroying = true;
    if (s.focus == handle) {
        s.focus = HWND{};
    }
    if (s.capture == handle) {
        s.capture = HWND{};
    }
    if (s.active == handle) {
        s.active = HWND{};
    }
    if (Window* parent = find(window->parent)) {
        // The child leaves the list before its place is invalidated, so the parent and the
        // remaining siblings repaint there and the child does not.
        std::erase(parent->children, handle);
        // What the child covered is the parent's to show again.
        if (window->visible) {
            invalidate(*parent, window->rect);
        }
    } else {
        std::erase(s.topLevels, handle);
        if (s.backend) {
            // The backend drops its window before the back buffer that held its pixels is deleted.
            s.backend->destroyWindow(handle);
        }
        DeleteObject(window->backBuffer);
    }
    // Messages still waiting for the window go with it. WM_QUIT is kept whatever its window, or
    // the loop could miss its end.
    std::erase_if(s.queue, [&](const MSG& m) { return m.hwnd == handle && m.message != WM_QUIT; });
    s.windows.erase(handle.value);
}

} // namespace

HWND CreateWindow(const WindowParams& params)
{
    WindowSystem& s = system();
    Window* parent = nullptr;
    if (params.parent) {
        parent = find(params.parent);
        if (parent == nullptr) {
            return HWND{};
        }
    } else if (!s.backend) {
        return HWND{};
    }
    Window window;
    window.handle = HWND{s.nextHandle};
    window.parent = params.parent;
    window.procedure = params.procedure;
    if (parent != nullptr) {
        window.rect = params.rect;
    } else {
        const int width = params.topLevel.clientWidth;
        const int height = params.topLevel.clientHeight;
        window.rect = RECT{0, 0, width, height};
        // The buffer is made before the display's window, so a failure here leaves nothing to
        // undo, while a failure there has only the buffer to delete.
        window.backBuffer = CreateCompatibleBitmap(HDC{}, width, height);
        if (!window.backBuffer) {
            return HWND{};
        }
        if (!s.backend->createWindow(window.handle, params.topLevel)) {
            DeleteObject(window.backBuffer);
            return HWND{};
        }
    }
    // Reached only when nothing has failed, so a refused window uses up no handle. The new window
    // is neither visible nor invalid; ShowWindow() brings about its first paint.
    ++s.nextHandle;
    const HWND handle = window.handle;
    s.windows.emplace(handle.value, std::move(window));
    if (parent != nullptr) {
        // The parent pointer taken above is still good here, since inserting into the map moves no
        // other entry.
        parent->children.push_back(handle);
    } else {
        s.topLevels.push_back(handle);
    }
    return handle;
}

bool DestroyWindow(HWND window)
{
    if (find(window) == nullptr) {
        return false;
    }
    destroyTree(window);
    return true;
}

bool IsWindow(HWND window)
{
    return find(window) != nullptr;
}

HWND GetParent(HWND window)
{
    const Window* w = find(window);
    return w != nullptr ? w->parent : HWND{};
}

bool ShowWindow(HWND window, bool show)
{
    Window* w = find(window);
    // Asking for the state the window already has succeeds without repainting anything or calling
    // the display.
    if (w == nullptr || w->visible == show) {
        return w != nullptr;
    }
    // Set before invalidating, because invalidate() passes over hidden children: a child being
    // shown is painted along with its parent's area, and one being hidden is left out while the
    // parent paints over it.
    w->visible = show;
    if (w->parent) {
        if (Window* parent = find(w->parent)) {
            invalidate(*parent, w->rect);
        }
        return true;
    }
    if (show) {
        invalidate(*w, clientRect(*w));
        system().backend->showWindow(window);
    } else {
        system().backend->hideWindow(window);
    }
    return true;
}

bool IsWindowVisible(HWND window)
{
    const Window* w = find(window);
    return w != nullptr && showing(*w);
}

bool EnableWindow(HWND window, bool enable)
{
    Window* w = find(window);
    if (w == nullptr) {
        return false;
    }
    w->enabled = enable;
    WindowSystem& s = system();
    // The capture ends even when a different window of the same top-level window holds it, not
    // just the one being disabled.
    if (!enable && s.capture && topLevelOf(s.capture) == topLevelOf(window)) {
        ReleaseCapture();
    }
    return true;
}

bool IsWindowEnabled(HWND window)
{
    const Window* w = find(window);
    return w != nullptr && w->enabled;
}

bool MoveWindow(HWND window, int x, int y, int width, int height)
{
    Window* w = find(window);
    if (w == nullptr || !w->parent) {
        return false;
    }
    Window* parent = find(w->parent);
    // The place being left and the new one are both invalidated, the first while rect still holds
    // the old position. A visible child is itself invalidated through its parent.
    invalidate(*parent, w->rect);
    w->rect = RECT{x, y, x + width, y + height};
    invalidate(*parent, w->rect);
    return true;
}

bool GetWindowRect(HWND window, RECT& rect)
{
    const Window* w = find(window);
    if (w == nullptr) {
        return false;
    }
    rect = w->rect;
    return true;
}

bool GetClientRect(HWND window, RECT& rect)
{
    const Window* w = find(window);
    if (w == nullptr) {
        return false;
    }
    rect = clientRect(*w);
    return true;
}

HWND ChildWindowFromPoint(HWND topLevel, POINT point)
{
    HWND result = topLevel;
    for (;;) {
        const Window* w = find(result);
        if (w == nullptr) {
            return HWND{};
        }
        HWND hit;
        // Later children lie on top, so the last one containing the point wins.
        for (const HWND child : w->children) {
            // Left and top edges belong to the child, right and bottom do not, so neighbours
            // sharing an edge never both claim a point. Disabled children are hit as well.
            const Window* c = find(child);
            if (c != nullptr && c->visible && point.x >= c->rect.left && point.x < c->rect.right &&
                point.y >= c->rect.top && point.y < c->rect.bottom) {
                hit = child;
            }
        }
        if (!hit) {
            return result;
        }
        const Window* c = find(hit);
        // The next level is searched in the child's own coordinates: (50, 40) over a child at (40,
        // 30) becomes (10, 10).
        point.x -= c->rect.left;
        point.y -= c->rect.top;
        result = hit;
    }
}

bool InvalidateRect(HWND window, const RECT* rect)
{
    Window* w = find(window);
    if (w == nullptr) {
        return false;
    }
    invalidate(*w, rect != nullptr ? *rect : clientRect(*w));
    return true;
}

bool UpdateWindow(HWND window)
{
    Window* w = find(window);
    if (w == nullptr) {
        return false;
    }
    // Paints at once instead of waiting for the queue to empty; a hidden window keeps its invalid
    // area for later.
    if (w->invalid && showing(*w)) {
        SendMessage(window, WM_PAINT, 0, 0);
    }
    return true;
}

HDC BeginPaint(HWND window, PAINTSTRUCT& paint)
{
    paint = PAINTSTRUCT{};
    Window* w = find(window);
    if (w == nullptr) {
        return HDC{};
    }
    paint.rcPaint = w->invalid ? w->invalidArea : RECT{};
    // Cleared before the handler draws, so anything invalidated during the paint counts as new and
    // brings another paint.
    w->invalid = false;
    const Window* top = find(topLevelOf(window));
    if (top == nullptr || isEmpty(paint.rcPaint)) {
        return HDC{};
    }
    const HDC dc = CreateCompatibleDC(HDC{});
    if (!dc) {
        // Not painted, so still invalid; tried again after the next message.
        w->invalid = true;
        w->paintDeferred = true;
        return HDC{};
    }
    const POINT origin = originInTopLevel(*w);
    SelectObject(dc, top->backBuffer);
    // Moving the origin lets the window draw from (0, 0) in its own coordinates although it shares
    // the buffer with its whole tree.
    SetViewportOrgEx(dc, origin.x, origin.y, nullptr);
    // The clip is given in back buffer coordinates: an area (0, 0, 20, 10) in a window at (100,
    // 50) becomes (100, 50, 120, 60).
    const RECT clip = offset(paint.rcPaint, origin.x, origin.y);
    SetClipRect(dc, &clip);
    paint.hdc = dc;
    return dc;
}

bool EndPaint(HWND window, const PAINTSTRUCT& paint)
{
    // The context is released before the window is looked up, so it is freed even if the handler
    // destroyed the window. The back buffer is deselected first, as it outlives the context.
    if (paint.hdc) {
        SelectObject(paint.hdc, HBITMAP{});
        SelectObject(paint.hdc, HFONT{});
        DeleteDC(paint.hdc);
    }
    const Window* w = find(window);
    const HWND top = topLevelOf(window);
    const PixelSurface* pixels = GetWindowPixels(top);
    if (w == nullptr || pixels == nullptr || isEmpty(paint.rcPaint)) {
        return w != nullptr;
    }
    const POINT origin = originInTopLevel(*w);
    system().backend->present(top, *pixels, offset(paint.rcPaint, origin.x, origin.y));
    return true;
}

const PixelSurface* GetWindowPixels(HWND topLevel)
{
    const Window* w = find(topLevel);
    // A child has no buffer of its own, so only a top-level handle yields pixels.
    return w != nullptr && !w->parent ? bitmapPixels(w->backBuffer) : nullptr;
}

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
    // The handler runs right here, ahead of anything queued, and its result goes back to the
    // caller. A window without a procedure gets the default handling.
    return procedure ? procedure(window, message, wParam, lParam)
                     : DefWindowProc(window, message, wParam, lParam);
}

void PostQuitMessage(int exitCode)
{
    // Joins the end of the queue, so messages posted earlier are still handled before the loop
    // ends.
    system().queue.push_back(MSG{HWND{}, WM_QUIT, static_cast<WPARAM>(exitCode), 0});
}

bool PeekMessage(MSG& message)
{
    for (;;) {
        // Queued messages come first, then whatever the display has ready, and painting last, so a
        // burst of input is handled before its results are drawn.
        if (takeQueued(message)) {
            return true;
        }
        // Some events make no message (a move over nothing); keep going
        // while the display has more.
        if (!pumpDisplay(false).gotEvents) {
            return makePaintMessage(message);
        }
    }
}

bool GetMessage(MSG& message)
{
    for (;;) {
        if (PeekMessage(message)) {
            return message.message != WM_QUIT;
        }
        // A lost display ends the loop only when the queue is empty; messages from its last batch,
        // such as a close request, are delivered first.
        if (!pumpDisplay(true).alive && system().queue.empty()) {
            message = MSG{HWND{}, WM_QUIT, 0, 0};
            return false;
        }
    }
}

LRESULT DispatchMessage(const MSG& message)
{
    return SendMessage(message.hwnd, message.message, message.wParam, message.lParam);
}

LRESULT DefWindowProc(HWND window, unsigned message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        // The empty paint marks the area as valid; without it an unhandled WM_PAINT would be made
        // again and again.
        BeginPaint(window, paint);
        EndPaint(window, paint);
        return 0;
    }
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_SYSKEYDOWN:
        // Alt+F4 closes the top-level window, whether or not a window
        // manager is there to do it.
        if (wParam == VK_F4) {
            // Posted rather than carried out here, so the top-level window's own WM_CLOSE handler
            // can decide. The key may have reached a child, hence the climb to the top.
            PostMessage(topLevelOf(window), WM_CLOSE, 0, 0);
        }
        return 0;
    default:
        return 0;
    }
}

HWND SetFocus(HWND window)
{
    WindowSystem& s = system();
    const HWND previous = s.focus;
    if (window == previous || (window && find(window) == nullptr)) {
        return previous;
    }
    // Changed before either window is told, so a handler calling GetFocus() sees the new state.
    // Each message carries the other window's handle in wParam.
    s.focus = window;
    if (previous) {
        SendMessage(previous, WM_KILLFOCUS, window.value, 0);
    }
    if (window) {
        SendMessage(window, WM_SETFOCUS, previous.value, 0);
    }
    return previous;
}

HWND GetFocus()
{
    return system().focus;
}

HWND GetActiveWindow()
{
    return system().active;
}

HWND SetCapture(HWND window)
{
    WindowSystem& s = system();
    const HWND previous = s.capture;
    s.capture = window;
    return previous;
}

bool ReleaseCapture()
{
    WindowSystem& s = system();
    const HWND previous = s.capture;
    // Cleared before the message goes out, so the handler already finds the capture gone.
    s.capture = HWND{};
    if (previous) {
        SendMessage(previous, WM_CAPTURECHANGED, 0, 0);
    }
    return true;
}

HWND GetCapture()
{
    return system().capture;
}

void setDisplayBackend(std::unique_ptr<DisplayBackend> backend)
{
    system().backend = std::move(backend);
}

DisplayBackend* displayBackend()
{
    return system().backend.get();
}

void shutDownWindows()
{
    WindowSystem& s = system();
    // Windows go newest first, and the backend is dropped only after the last of them, because
    // destroying a top-level window calls it.
    while (!s.topLevels.empty()) {
        DestroyWindow(s.topLevels.back());
    }
    s.queue.clear();
    s.focus = s.active = s.capture = HWND{};
    s.backend.reset();
}

void prepareWindows()
{
    // Function-local statics are destroyed in the reverse of the order in which their construction
    // finished, so state made during a caller's constructor outlives a static caller.
    system();
}
