/*
 * Carries out the device context calls on objects kept in the shared handle table. Every call but
 * CreateCompatibleDC first turns its HDC into a DeviceContextObject and gives up, changing
 * nothing, when there is none. Plain state is swapped in place, while clip, origin and selections
 * go through the object's own setters, which update what is derived from them. Selecting also
 * moves a count between the old and new bitmap or font, and DeleteDC gives those counts back.
 */
#include "platform/gdi/DeviceContext.h"

#include "platform/gdi/BitmapObject.h"
#include "platform/gdi/DefaultPalette.h"
#include "platform/gdi/DeviceContextObject.h"
#include "platform/gdi/FontObject.h"
#include "platform/gdi/HandleTable.h"

#include <memory>
#include <optional>
#include <utility>

namespace {

HandleTable& table()
{
    return HandleTable::instance();
}

DeviceContextObject* findContext(HDC dc)
{
    return table().find<DeviceContextObject>(dc.value);
}

// Moves a selection from one object to another, keeping each object's
// count of the contexts that hold it, which guards it against deletion.
template <typename Object> void moveSelection(Object* from, Object* to)
{
    if (from != nullptr) {
        --from->selectionCount;
    }
    if (to != nullptr) {
        ++to->selectionCount;
    }
}

// Selects a bitmap or a font: held and heldObject name the context's handle
// and object of that kind.
template <typename Handle, typename Object>
Handle selectObject(HDC dc, Handle handle, Handle DeviceContextObject::*held,
                    Object* DeviceContextObject::*heldObject)
{
    DeviceContextObject* context = findContext(dc);
    // A null handle is a valid request to select nothing, so it skips the look-up; only a non-null
    // handle that finds no object is refused below.
    Object* object = handle ? table().find<Object>(handle.value) : nullptr;
    if (context == nullptr || (handle && object == nullptr)) {
        return Handle{};
    }
    const Handle previous = context->*held;
    // Must come before select, which overwrites the old object's pointer. Selecting the object
    // already held takes its count from 1 to 0 and back to 1, so it ends unchanged.
    moveSelection(context->*heldObject, object);
    context->select(handle, object);
    return previous;
}

} // namespace

// The argument is ignored: nothing is taken over from an existing context.
HDC CreateCompatibleDC(HDC)
{
    auto context = std::make_unique<DeviceContextObject>();
    context->palette = defaultPalette();
    return HDC{table().add(std::move(context))};
}

bool DeleteDC(HDC dc)
{
    DeviceContextObject* context = findContext(dc);
    if (context == nullptr) {
        return false;
    }
    // Both pointers are read from the context, so this comes before remove. A count left raised
    // would keep the bitmap or font guarded against deletion with no context holding it.
    moveSelection<BitmapObject>(context->bitmap, nullptr);
    moveSelection<FontObject>(context->font, nullptr);
    table().remove(dc.value);
    return true;
}

HBITMAP SelectObject(HDC dc, HBITMAP bitmap)
{
    return selectObject(dc, bitmap, &DeviceContextObject::bitmapHandle,
                        &DeviceContextObject::bitmap);
}

HFONT SelectObject(HDC dc, HFONT font)
{
    return selectObject(dc, font, &DeviceContextObject::fontHandle, &DeviceContextObject::font);
}

COLORREF SetTextColor(HDC dc, COLORREF color)
{
    DeviceContextObject* context = findContext(dc);
    if (context == nullptr) {
        return CLR_INVALID;
    }
    return std::exchange(context->textColor, color);
}

COLORREF SetBkColor(HDC dc, COLORREF color)
{
    DeviceContextObject* context = findContext(dc);
    if (context == nullptr) {
        return CLR_INVALID;
    }
    return std::exchange(context->backgroundColor, color);
}

int SetBkMode(HDC dc, int mode)
{
    DeviceContextObject* context = findContext(dc);
    // 0 can report failure because neither accepted mode is 0.
    if (context == nullptr || (mode != TRANSPARENT && mode != OPAQUE)) {
        return 0;
    }
    return std::exchange(context->backgroundMode, mode);
}

bool SetClipRect(HDC dc, const RECT* clip)
{
    DeviceContextObject* context = findContext(dc);
    if (context == nullptr) {
        return false;
    }
    // The rectangle is copied, so the caller's need not outlive the call.
    context->setClip(clip != nullptr ? std::optional<RECT>(*clip) : std::nullopt);
    return true;
}

bool GetClipRect(HDC dc, RECT& clip)
{
    const DeviceContextObject* context = findContext(dc);
    if (context == nullptr || !context->clipRect) {
        return false;
    }
    clip = *context->clipRect;
    return true;
}

bool SetViewportOrgEx(HDC dc, int x, int y, POINT* previous)
{
    DeviceContextObject* context = findContext(dc);
    if (context == nullptr) {
        return false;
    }
    // Read before setOrigin replaces it.
    if (previous != nullptr) {
        *previous = context->origin;
    }
    context->setOrigin(POINT{x, y});
    return true;
}
