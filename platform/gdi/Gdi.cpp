/*
 * Turns bitmap and drawing calls made with handles into work on objects that the process-wide
 * handle table owns. Creation hands a new bitmap to the table, which keeps it until DeleteObject
 * takes it out; later calls look the object up again by its handle. Drawing finds the context,
 * maps the rectangle to device coordinates through it and writes to its surface. The last
 * functions read or set the table's own limits and counts.
 */
#include "platform/gdi/Gdi.h"

#include "platform/gdi/BitmapObject.h"
#include "platform/gdi/DeviceContextObject.h"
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

// Gives null for the null handle, a stale one or one of another kind: value 0 makes the slot index
// wrap to the largest number, which is past every slot.
[[gnu::always_inline]] inline BitmapObject* findBitmap(HBITMAP bitmap)
{
    return table().find<BitmapObject>(bitmap.value);
}

[[gnu::always_inline]] inline DeviceContextObject* findContext(HDC dc)
{
    return table().find<DeviceContextObject>(dc.value);
}

// The table takes ownership. A null bitmap, or a table that refuses it, gives the null handle, and
// a refused bitmap is destroyed.
HBITMAP addBitmap(std::unique_ptr<BitmapObject> bitmap)
{
    return HBITMAP{table().add(std::move(bitmap))};
}

} // namespace

HBITMAP CreateCompatibleBitmap(HDC, int width, int height)
{
    return addBitmap(BitmapObject::create(width, height, displayBitsPerPixel, false, false));
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, unsigned usage, void** bits, void*,
                         std::uint32_t)
{
    // Cleared before any check, so that each failing path leaves the caller a null pointer.
    if (bits != nullptr) {
        *bits = nullptr;
    }
    if (info == nullptr || usage != DIB_RGB_COLORS) {
        return HBITMAP{};
    }
    const BITMAPINFOHEADER& header = info->bmiHeader;
    // INT32_MIN has no positive counterpart in an int, so it must be refused before the height is
    // negated below.
    if (header.biPlanes != 1 || header.biCompression != BI_RGB || header.biHeight == INT32_MIN) {
        return HBITMAP{};
    }
    const bool bottomUp = header.biHeight > 0;
    const int height = bottomUp ? header.biHeight : -header.biHeight;
    auto bitmap = BitmapObject::create(header.biWidth, height, header.biBitCount, bottomUp, true);
    // Taken before the move empties the pointer. It may be used only if the handle is valid, since
    // a failed add has already destroyed the object.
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
    // Dropping the returned pointer destroys the bitmap; the slot's generation changes, so old
    // copies of the handle are refused.
    table().remove(bitmap.value);
    return true;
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
    context->surface.fill(context->deviceArea(rect), context->resolve(color));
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
    const RECT area =
        to->deviceArea(x, y, static_cast<long long>(x) + width, static_cast<long long>(y) + height);
    // Added to a target column, this gives the source column. With sourceX 10, x 4, source origin
    // 0 and target origin 2 it is 4, so target column 6 reads source column 10.
    const long long shiftX = static_cast<long long>(sourceX) + from->origin.x - x - to->origin.x;
    const long long shiftY = static_cast<long long>(sourceY) + from->origin.y - y - to->origin.y;
    for (int ty = area.top; ty < area.bottom; ++ty) {
        for (int tx = area.left; tx < area.right; ++tx) {
            const long long sx = tx + shiftX;
            const long long sy = ty + shiftY;
            // The range is checked before narrowing to int; a pixel the source cannot supply
            // leaves the target pixel as it was.
            if (sx >= INT32_MIN && sx <= INT32_MAX && sy >= INT32_MIN && sy <= INT32_MAX &&
                from->drawable(static_cast<int>(sx), static_cast<int>(sy))) {
                to->surface.setPixel(
                    tx, ty, from->surface.pixel(static_cast<int>(sx), static_cast<int>(sy)));
            }
        }
    }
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
    // The table caps the value at its slot count, so gdiHandleLimit may report less than was set.
    table().setLimit(limit);
}

void failGdiCreationAfter(std::size_t successes)
{
    // With 2, two creations pass and the third fails; the counter then wraps to the value that
    // means no failure is due.
    table().failCreationAfter(successes);
}

std::size_t liveGdiHandleCount()
{
    return table().liveCount();
}
