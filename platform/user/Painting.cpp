#include "platform/user/WindowState.h"

#include "platform/gdi/Gdi.h"
#include "platform/gdi/RectMath.h"
#include "platform/gdi/ScopedDeviceContext.h"
#include "platform/gdi/Text.h"

#include <algorithm>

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

void presentLater(Window& topLevel, const RECT& area)
{
    const PixelSurface* pixels = bitmapPixels(topLevel.backBuffer);
    if (pixels == nullptr) {
        return;
    }
    RECT added = intersect(area, RECT{0, 0, pixels->width, pixels->height});
    if (isEmpty(added)) {
        return;
    }
    // Areas that overlap become one, so that no pixel is sent twice.
    std::vector<RECT>& pending = topLevel.toPresent;
    for (auto it = pending.begin(); it != pending.end();) {
        if (!isEmpty(intersect(*it, added))) {
            added = unite(*it, added);
            pending.erase(it);
            it = pending.begin();
        } else {
            ++it;
        }
    }
    pending.push_back(added);
}

void presentPending()
{
    State& s = state();
    for (const HWND handle : s.topLevels) {
        Window* top = find(handle);
        if (top == nullptr || top->toPresent.empty()) {
            continue;
        }
        const std::vector<RECT> areas = std::move(top->toPresent);
        top->toPresent.clear();
        top->presentedOnce = true;
        const PixelSurface* pixels = bitmapPixels(top->backBuffer);
        if (pixels == nullptr || pixels->bytesPerPixel != 4 || !s.backend) {
            continue;
        }
        const DisplayPixels finished{pixels->firstRow, pixels->rowStep, pixels->width,
                                     pixels->height};
        for (const RECT& area : areas) {
            s.backend->present(handle, finished, area);
        }
    }
}

} // namespace window_layer

using namespace window_layer;

namespace {

// Before a window paints an area that the display shows as it is, a copy of
// it, so that EndPaint shows only what changed. Not before the first
// showing, when everything is to be shown anyway, nor where the area is to
// be shown whole already.
void keepWhatIsShown(Window& window, const Window& topLevel, const RECT& area)
{
    window.beforePaint = PixelSnapshot();
    if (!topLevel.presentedOnce) {
        return;
    }
    const PixelSurface* pixels = bitmapPixels(topLevel.backBuffer);
    if (pixels == nullptr || pixels->bytesPerPixel != 4) {
        return;
    }
    const RECT shown = intersect(area, RECT{0, 0, pixels->width, pixels->height});
    const bool pendingWhole =
        std::any_of(topLevel.toPresent.begin(), topLevel.toPresent.end(),
                    [&](const RECT& pending) { return containsRect(pending, shown); });
    if (isEmpty(shown) || pendingWhole) {
        return;
    }
    window.beforePaint = PixelSnapshot(*pixels, shown);
}

} // namespace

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
    keepWhatIsShown(*w, *top, clip);
    // EndPaint takes the context back with its selections.
    paint.hdc = dc.release();
    return paint.hdc;
}

bool EndPaint(HWND window, const PAINTSTRUCT& paint)
{
    // Deleting the context lets go of the back buffer and any font.
    ScopedDeviceContext::adopt(paint.hdc).reset();
    Window* w = find(window);
    if (w == nullptr) {
        return false;
    }
    const PixelSnapshot before = std::move(w->beforePaint);
    w->beforePaint = PixelSnapshot();
    Window* top = find(topLevelOf(window));
    if (top == nullptr) {
        return true;
    }
    const PixelSurface* pixels = bitmapPixels(top->backBuffer);
    if (!before.empty() && pixels != nullptr) {
        for (const RECT& changed : before.changedAreas(*pixels)) {
            presentLater(*top, changed);
        }
        return true;
    }
    const POINT origin = originInTopLevel(*w);
    presentLater(*top, offset(paint.rcPaint, origin.x, origin.y));
    return true;
}

const PixelSurface* GetWindowPixels(HWND topLevel)
{
    const Window* w = find(topLevel);
    return w != nullptr && !w->parent ? bitmapPixels(w->backBuffer) : nullptr;
}
