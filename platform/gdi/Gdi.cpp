#include "platform/gdi/Gdi.h"

#include "platform/gdi/BitmapObject.h"
#include "platform/gdi/DefaultPalette.h"
#include "platform/gdi/DeviceContextObject.h"
#include "platform/gdi/FontObject.h"
#include "platform/gdi/HandleTable.h"

#include <algorithm>
#include <cstdint>
#include <memory>

namespace {

constexpr int displayBitsPerPixel = 32;

HandleTable& table()
{
    return HandleTable::instance();
}

BitmapObject* findBitmap(HBITMAP bitmap)
{
    return table().find<BitmapObject>(bitmap.value);
}

DeviceContextObject* findContext(HDC dc)
{
    return table().find<DeviceContextObject>(dc.value);
}

HBITMAP addBitmap(std::unique_ptr<BitmapObject> bitmap)
{
    return HBITMAP{table().add(std::move(bitmap))};
}

COLORREF resolveColor(const DeviceContextObject& context, COLORREF color)
{
    switch (color >> 24) {
    case 0:
        return color;
    case 1: {
        const std::size_t index = color & 0xFFFFu;
        return index < context.palette.size() ? context.palette[index] : context.palette[0];
    }
    default:
        return color & 0x00FFFFFFu;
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
    if (context->bitmap != nullptr) {
        --context->bitmap->selectionCount;
    }
    if (context->font != nullptr) {
        --context->font->selectionCount;
    }
    table().remove(dc.value);
    return true;
}

HBITMAP CreateCompatibleBitmap(HDC, int width, int height)
{
    return addBitmap(BitmapObject::create(width, height, displayBitsPerPixel, false, false));
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, unsigned usage, void** bits, void*,
                         std::uint32_t)
{
    if (bits != nullptr) {
        *bits = nullptr;
    }
    if (info == nullptr || usage != DIB_RGB_COLORS) {
        return HBITMAP{};
    }
    const BITMAPINFOHEADER& header = info->bmiHeader;
    if (header.biPlanes != 1 || header.biCompression != BI_RGB ||
        header.biHeight == INT32_MIN) {
        return HBITMAP{};
    }
    const bool bottomUp = header.biHeight > 0;
    const int height = bottomUp ? header.biHeight : -header.biHeight;
    auto bitmap = BitmapObject::create(header.biWidth, height, header.biBitCount, bottomUp, true);
    BitmapObject* object = bitmap.get();
    const HBITMAP handle = addBitmap(std::move(bitmap));
    if (handle && bits != nullptr) {
        *bits = object->bits();
    }
    return handle;
}

HBITMAP CopyImage(HBITMAP bitmap)
{
    const BitmapObject* source = findBitmap(bitmap);
    if (source == nullptr) {
        return HBITMAP{};
    }
    return addBitmap(source->clone());
}

bool GetObject(HBITMAP bitmap, BITMAP& out)
{
    BitmapObject* object = findBitmap(bitmap);
    if (object == nullptr) {
        return false;
    }
    out.bmWidth = object->width();
    out.bmHeight = object->height();
    out.bmWidthBytes = static_cast<int>(object->stride());
    out.bmPlanes = 1;
    out.bmBitsPixel = object->bitsPerPixel();
    out.bmBits = object->isSection() ? object->bits() : nullptr;
    return true;
}

bool DeleteObject(HBITMAP bitmap)
{
    const BitmapObject* object = findBitmap(bitmap);
    if (object == nullptr || object->selectionCount > 0) {
        return false;
    }
    table().remove(bitmap.value);
    return true;
}

HBITMAP SelectObject(HDC dc, HBITMAP bitmap)
{
    DeviceContextObject* context = findContext(dc);
    BitmapObject* object = bitmap ? findBitmap(bitmap) : nullptr;
    if (context == nullptr || (bitmap && object == nullptr)) {
        return HBITMAP{};
    }
    const HBITMAP previous = context->bitmapHandle;
    if (context->bitmap != nullptr) {
        --context->bitmap->selectionCount;
    }
    context->bitmapHandle = bitmap;
    context->bitmap = object;
    context->surface = object != nullptr ? object->surface() : PixelSurface{};
    if (object != nullptr) {
        ++object->selectionCount;
    }
    return previous;
}

COLORREF GetPixel(HDC dc, int x, int y)
{
    const DeviceContextObject* context = findContext(dc);
    if (context == nullptr || !context->surface.contains(x, y)) {
        return CLR_INVALID;
    }
    return context->surface.pixel(x, y);
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF color)
{
    DeviceContextObject* context = findContext(dc);
    if (context == nullptr || !context->surface.contains(x, y)) {
        return CLR_INVALID;
    }
    const COLORREF rgb = resolveColor(*context, color);
    context->surface.setPixel(x, y, rgb);
    return rgb;
}

bool PatBlt(HDC dc, int x, int y, int width, int height, std::uint32_t rop)
{
    DeviceContextObject* context = findContext(dc);
    if (context == nullptr || (rop != WHITENESS && rop != BLACKNESS)) {
        return false;
    }
    if (context->bitmap != nullptr) {
        const COLORREF color = rop == WHITENESS ? RGB(255, 255, 255) : RGB(0, 0, 0);
        // Clamped first, so that no sum of huge arguments can overflow.
        const auto clampToInt = [](std::int64_t v) {
            return static_cast<int>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
        };
        context->bitmap->fill(RECT{x, y, clampToInt(std::int64_t{x} + width),
                                   clampToInt(std::int64_t{y} + height)},
                              color);
    }
    return true;
}

std::size_t gdiHandleLimit()
{
    return table().limit();
}

void setGdiHandleLimit(std::size_t limit)
{
    table().setLimit(limit);
}

std::size_t liveGdiHandleCount()
{
    return table().liveCount();
}
