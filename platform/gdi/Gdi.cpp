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

[[gnu::always_inline]] inline HandleTable& table()
{
    return HandleTable::instance();
}

[[gnu::always_inline]] inline BitmapObject* findBitmap(HBITMAP bitmap)
{
    return table().find<BitmapObject>(bitmap.value);
}

[[gnu::always_inline]] inline DeviceContextObject* findContext(HDC dc)
{
    return table().find<DeviceContextObject>(dc.value);
}

HBITMAP addBitmap(std::unique_ptr<BitmapObject> bitmap)
{
    return HBITMAP{table().add(std::move(bitmap))};
}

COLORREF resolveColor(const DeviceContextObject& context, COLORREF color)
{
    return context.resolve(color);
}

// A rectangle in drawing coordinates as the bitmap pixels it covers: moved
// by the origin, clipped to the bitmap and the clip rect. Computed in 64
// bits, so that no sum of huge arguments can overflow.
RECT deviceArea(const DeviceContextObject& context, const RECT& rect)
{
    const auto clamp = [](long long v, long long low, long long high) {
        return static_cast<int>(std::clamp(v, low, high));
    };
    const long long left = context.drawableArea.left;
    const long long top = context.drawableArea.top;
    const long long right = context.drawableArea.right;
    const long long bottom = context.drawableArea.bottom;
    const long long x = context.origin.x;
    const long long y = context.origin.y;
    RECT area;
    area.left = clamp(rect.left + x, left, std::max(left, right));
    area.top = clamp(rect.top + y, top, std::max(top, bottom));
    area.right = clamp(rect.right + x, area.left, std::max<long long>(area.left, right));
    area.bottom = clamp(rect.bottom + y, area.top, std::max<long long>(area.top, bottom));
    return area;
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
    if (header.biPlanes != 1 || header.biCompression != BI_RGB || header.biHeight == INT32_MIN) {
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
    context->selectBitmap(bitmap, object);
    if (object != nullptr) {
        ++object->selectionCount;
    }
    return previous;
}

bool PatBlt(HDC dc, int x, int y, int width, int height, std::uint32_t rop)
{
    if (rop != WHITENESS && rop != BLACKNESS) {
        return false;
    }
    return FillRect(dc, RECT{x, y, x + width, y + height},
                    rop == WHITENESS ? RGB(255, 255, 255) : RGB(0, 0, 0));
}

bool FillRect(HDC dc, const RECT& rect, COLORREF color)
{
    DeviceContextObject* context = findContext(dc);
    if (context == nullptr) {
        return false;
    }
    if (context->bitmap != nullptr) {
        const RECT area = deviceArea(*context, rect);
        const COLORREF rgb = resolveColor(*context, color);
        for (int y = area.top; y < area.bottom; ++y) {
            context->surface.fillRow(area.left, area.right, y, rgb);
        }
    }
    return true;
}

bool BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
            std::uint32_t rop)
{
    DeviceContextObject* to = findContext(dest);
    const DeviceContextObject* from = findContext(source);
    if (to == nullptr || from == nullptr || rop != SRCCOPY) {
        return false;
    }
    if (to->bitmap == nullptr || from->bitmap == nullptr) {
        return true;
    }
    // Where the copy lands in the target, and the matching source corner.
    const RECT area = deviceArea(*to, RECT{x, y, x + width, y + height});
    const long long shiftX = static_cast<long long>(sourceX) + from->origin.x - x - to->origin.x;
    const long long shiftY = static_cast<long long>(sourceY) + from->origin.y - y - to->origin.y;
    for (int ty = area.top; ty < area.bottom; ++ty) {
        for (int tx = area.left; tx < area.right; ++tx) {
            const long long sx = tx + shiftX;
            const long long sy = ty + shiftY;
            if (sx >= INT32_MIN && sx <= INT32_MAX && sy >= INT32_MIN && sy <= INT32_MAX &&
                from->drawable(static_cast<int>(sx), static_cast<int>(sy))) {
                to->surface.setPixel(
                    tx, ty, from->surface.pixel(static_cast<int>(sx), static_cast<int>(sy)));
            }
        }
    }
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
    context->origin = POINT{x, y};
    return true;
}

const PixelSurface* bitmapPixels(HBITMAP bitmap)
{
    const BitmapObject* object = findBitmap(bitmap);
    return object != nullptr ? &object->surface() : nullptr;
}

std::size_t gdiHandleLimit()
{
    return table().limit();
}

void setGdiHandleLimit(std::size_t limit)
{
    table().setLimit(limit);
}

void failGdiCreationAfter(std::size_t successes)
{
    table().failCreationAfter(successes);
}

std::size_t liveGdiHandleCount()
{
    return table().liveCount();
}
