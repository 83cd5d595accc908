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

} // namespace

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
    moveSelection<BitmapObject>(context->bitmap, nullptr);
    moveSelection<FontObject>(context->font, nullptr);
    table().remove(dc.value);
    return true;
}

HBITMAP SelectObject(HDC dc, HBITMAP bitmap)
{
    DeviceContextObject* context = findContext(dc);
    BitmapObject* object = bitmap ? table().find<BitmapObject>(bitmap.value) : nullptr;
    if (context == nullptr || (bitmap && object == nullptr)) {
        return HBITMAP{};
    }
    const HBITMAP previous = context->bitmapHandle;
    moveSelection(context->bitmap, object);
    context->selectBitmap(bitmap, object);
    return previous;
}

HFONT SelectObject(HDC dc, HFONT font)
{
    DeviceContextObject* context = findContext(dc);
    FontObject* object = font ? table().find<FontObject>(font.value) : nullptr;
    if (context == nullptr || (font && object == nullptr)) {
        return HFONT{};
    }
    const HFONT previous = context->fontHandle;
    moveSelection(context->font, object);
    context->fontHandle = font;
    context->font = object;
    return previous;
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
    if (previous != nullptr) {
        *previous = context->origin;
    }
    context->setOrigin(POINT{x, y});
    return true;
}
