#include "platform/user/WindowState.h"

#include "platform/gdi/Gdi.h"
#include "platform/gdi/RectMath.h"
#include "platform/gdi/ScopedDeviceContext.h"
#include "platform/gdi/Text.h"

// Invalidation and painting. A window's invalid area grows until it is
// painted; paint messages are made only when nothing else is waiting, for
// the top-level windows in creation order and in each a parent before its
// children, so that children are painted over their parent.

namespace window_layer {

void invalidate(Window& window, const RECT& area)
{
    const RECT clipped = intersect(area, clientRect(window));
    if (isEmpty(clipped)) {
        return;
    }
    window.invalidArea = window.invalid ? unite(window.invalidArea, clipped) : clipped;
    window.invalid = true;
    // Children share the parent's pixels, so what the parent repaints under
    // them they must repaint over it.
    for (const HWND child : window.children) {
        if (Window* c = find(child); c != nullptr && c->visible) {
            invalidate(*c, offset(area, -c->rect.left, -c->rect.top));
        }
    }
}

namespace {

Window* findInvalid(HWND handle)
{
    Window* window = find(handle);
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

} // namespace

bool makePaintMessage(MSG& message)
{
    for (const HWND top : state().topLevels) {
        if (const Window* window = findInvalid(top)) {
            message = MSG{window->handle, WM_PAINT, 0, 0};
            return true;
        }
    }
    return false;
}

void retryDeferredPaints()
{
    for (auto& [value, window] : state().windows) {
        window.paintDeferred = false;
    }
}

void present(const Window& topLevel, const RECT& area)
{
    const PixelSurface* pixels = bitmapPixels(topLevel.backBuffer);
    if (pixels == nullptr || pixels->bytesPerPixel != 4 || !state().backend) {
        return;
    }
    const RECT shown = intersect(area, RECT{0, 0, pixels->width, pixels->height});
    if (isEmpty(shown)) {
        return;
    }
    const DisplayPixels finished{pixels->firstRow, pixels->rowStep, pixels->width, pixels->height};
    state().backend->present(topLevel.handle, finished, shown);
}

} // namespace window_layer

using namespace window_layer;

bool InvalidateRect(HWND window, const RECT* rect)
{
    Window* w = find(window);
    if (w == nullptr) {
        return false;
    }
    invalidate(*w, rect != nullptr ? *rect : clientRect(*w));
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
    w->invalid = false;
    const Window* top = find(topLevelOf(window));
    if (top == nullptr || isEmpty(paint.rcPaint)) {
        return HDC{};
    }
    ScopedDeviceContext dc = ScopedDeviceContext::create();
    if (!dc) {
        // Not painted, so still invalid; tried again after the next message.
        w->invalid = true;
        w->paintDeferred = true;
        return HDC{};
    }
    const POINT origin = originInTopLevel(*w);
    dc.select(top->backBuffer);
    SetViewportOrgEx(dc.get(), origin.x, origin.y, nullptr);
    const RECT clip = offset(paint.rcPaint, origin.x, origin.y);
    SetClipRect(dc.get(), &clip);
    // EndPaint takes the context back with its selections.
    paint.hdc = dc.release();
    return paint.hdc;
}

bool EndPaint(HWND window, const PAINTSTRUCT& paint)
{
    // Deleting the context lets go of the back buffer and any font.
    ScopedDeviceContext::adopt(paint.hdc).reset();
    const Window* w = find(window);
    if (w == nullptr) {
        return false;
    }
    if (const Window* top = find(topLevelOf(window)); top != nullptr) {
        const POINT origin = originInTopLevel(*w);
        present(*top, offset(paint.rcPaint, origin.x, origin.y));
    }
    return true;
}

const PixelSurface* GetWindowPixels(HWND topLevel)
{
    const Window* w = find(topLevel);
    return w != nullptr && !w->parent ? bitmapPixels(w->backBuffer) : nullptr;
}
