/*
 * Windows live in a map of the shared state and are looked up by handle, so a window that has gone
 * is simply not found. Creating links a window into its parent's child list or the list of
 * top-level windows, and destroying takes it out again from the leaves up. A child's rect is in
 * its parent's coordinates, while a top-level rect starts at 0,0 and holds only the client size.
 * Showing, moving and resizing change these records and mark what needs painting; top-level
 * changes also go to the backend.
 */
#include "platform/user/WindowState.h"

#include "platform/gdi/Gdi.h"
#include "platform/gdi/RectMath.h"

// The window tree: windows made and destroyed, shown and hidden, and where
// they lie. A top-level window owns its back buffer and a native window of
// the display; a child is an area of its top-level window's pixels.

namespace window_layer {

// Climbs the parent links to the window that has no parent; a handle that is not a window gives
// the null handle.
HWND topLevelOf(HWND handle)
{
    for (Window* w = find(handle); w != nullptr; w = find(w->parent)) {
        if (!w->parent) {
            return w->handle;
        }
    }
    return HWND{};
}

// Adds up the offsets on the way up and leaves out the top-level rect. A child at 10,20 inside a
// child at 5,5 gives 15,25.
POINT originInTopLevel(const Window& window)
{
    POINT origin{0, 0};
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

// Hiding a parent hides its children too, without touching their own flags.
bool showing(const Window& window)
{
    for (const Window* w = &window; w != nullptr; w = find(w->parent)) {
        if (!w->visible) {
            return false;
        }
    }
    return true;
}

} // namespace window_layer

using namespace window_layer;

namespace {

// The back buffer and the native window; false, with neither left
// behind, when one cannot be had.
bool makeTopLevel(Window& window, const WindowParams& params)
{
    const TopLevelWindowParams& topLevel = params.topLevel;
    // Replaces the rect taken from the params: where the window lies on the screen is the
    // backend's business.
    window.rect = RECT{0, 0, topLevel.clientWidth, topLevel.clientHeight};
    window.backBuffer = CreateCompatibleBitmap(HDC{}, topLevel.clientWidth, topLevel.clientHeight);
    if (!window.backBuffer) {
        return false;
    }
    const HWND owner = find(params.owner) != nullptr ? params.owner : HWND{};
    if (!state().backend->createWindow(window.handle, owner, topLevel)) {
        DeleteObject(window.backBuffer);
        return false;
    }
    return true;
}

// Children first, each told WM_DESTROY while it is still a window.
void destroyTree(HWND handle)
{
    Window* window = find(handle);
    if (window == nullptr) {
        return;
    }
    // A copy, because each child destroyed erases itself from this window's list.
    const std::vector<HWND> children = window->children;
    for (const HWND child : children) {
        destroyTree(child);
    }
    if (window->procedure) {
        window->procedure(handle, WM_DESTROY, 0, 0);
    }
    // The procedure can destroy windows itself, so the earlier pointer cannot be relied on.
    window = find(handle);
    if (window == nullptr) {
        return;
    }
    window->destroying = true;
    forgetFocusAndCapture(handle);
    forgetActivation(handle);
    State& s = state();
    if (Window* parent = find(window->parent)) {
        std::erase(parent->children, handle);
        // What the child covered is the parent's to show again.
        if (window->visible) {
            invalidate(*parent, window->rect);
        }
    } else {
        std::erase(s.topLevels, handle);
        if (s.backend) {
            s.backend->destroyWindow(handle);
        }
        DeleteObject(window->backBuffer);
    }
    dropMessagesFor(handle);
    // The record goes last, since the steps above read it through the pointer.
    s.windows.erase(handle.value);
}

} // namespace

// Gives the null handle when the named parent is not a window, or when a top-level window has no
// backend, back buffer or native window.
HWND CreateWindow(const WindowParams& params)
{
    State& s = state();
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
    window.rect = params.rect;
    if (parent == nullptr && !makeTopLevel(window, params)) {
        return HWND{};
    }
    // Moves on only once nothing can fail, so a failed creation uses up no handle.
    ++s.nextHandle;
    const HWND handle = window.handle;
    s.windows.emplace(handle.value, std::move(window));
    if (parent != nullptr) {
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

// The result says whether the handle is a window, not whether anything changed. The backend hears
// of top-level windows only; a child just has its area of the parent invalidated.
bool ShowWindow(HWND window, bool show)
{
    Window* w = find(window);
    if (w == nullptr || w->visible == show) {
        return w != nullptr;
    }
    w->visible = show;
    if (w->parent) {
        if (Window* parent = find(w->parent)) {
            invalidate(*parent, w->rect);
        }
        return true;
    }
    if (show) {
        invalidate(*w, clientRect(*w));
        state().backend->showWindow(window);
    } else {
        state().backend->hideWindow(window);
    }
    return true;
}

bool SetWindowText(HWND window, const std::string& textUtf8)
{
    const Window* w = find(window);
    if (w == nullptr || w->parent || !state().backend) {
        return false;
    }
    state().backend->setTitle(window, textUtf8);
    return true;
}

bool IsWindowVisible(HWND window)
{
    const Window* w = find(window);
    return w != nullptr && showing(*w);
}

// For children only, in the parent's coordinates. The old area is invalidated before the rect
// changes and the new one after it, so that both are painted.
bool MoveWindow(HWND window, int x, int y, int width, int height)
{
    Window* w = find(window);
    if (w == nullptr || !w->parent) {
        return false;
    }
    Window* parent = find(w->parent);
    invalidate(*parent, w->rect);
    w->rect = RECT{x, y, x + width, y + height};
    invalidate(*parent, w->rect);
    return true;
}

bool SetClientSize(HWND topLevel, int width, int height)
{
    Window* w = find(topLevel);
    if (w == nullptr || w->parent || width <= 0 || height <= 0) {
        return false;
    }
    if (w->rect.right == width && w->rect.bottom == height) {
        // The system may have resized the native window meanwhile (to the
        // size it suggests on a screen of another density): it gets this
        // size back.
        if (state().backend) {
            state().backend->resizeWindow(topLevel, width, height);
        }
        return true;
    }
    // Made before the old buffer is deleted, so a failure leaves the window as it was.
    const HBITMAP resized = CreateCompatibleBitmap(HDC{}, width, height);
    if (!resized) {
        return false;
    }
    DeleteObject(w->backBuffer);
    w->backBuffer = resized;
    w->rect = RECT{0, 0, width, height};
    w->invalid = false;
    if (state().backend) {
        state().backend->resizeWindow(topLevel, width, height);
    }
    // The new back buffer holds nothing yet.
    invalidate(*w, clientRect(*w));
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

// Goes down one level at a time, turning the point into each hit child's coordinates: with a child
// at 10,10 the point 15,12 becomes 5,2. When no child is hit the starting window is the answer,
// even for a point outside it.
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
            const Window* c = find(child);
            if (c != nullptr && c->visible && contains(c->rect, point)) {
                hit = child;
            }
        }
        if (!hit) {
            return result;
        }
        const Window* c = find(hit);
        point.x -= c->rect.left;
        point.y -= c->rect.top;
        result = hit;
    }
}

// The screen position is the top-level client origin plus the window's offset in it plus the
// point: 100 + 15 + 3 gives 118. On failure the point is left as it was.
bool ClientToScreen(HWND window, POINT& point)
{
    const Window* w = find(window);
    if (w == nullptr || !state().backend) {
        return false;
    }
    const POINT inTopLevel = originInTopLevel(*w);
    POINT origin;
    if (!state().backend->clientOrigin(topLevelOf(window), origin)) {
        return false;
    }
    point.x += origin.x + inTopLevel.x;
    point.y += origin.y + inTopLevel.y;
    return true;
}
