#pragma once

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiTypes.h"

#include <cstddef>

// The graphics functions the program relies on, under their usual names.
// They report failure the usual way, by a null handle, false or
// CLR_INVALID, and never throw; the classes above raise the exceptions.
//
// A display-compatible bitmap has 32 bits per pixel whatever the display
// has, so it holds every 24-bit colour exactly; showing the pixels reduces
// them to what the display holds.

// Creates a bitmap in the display's format, filled black. The device
// context only stands for "the display": every context here is compatible
// with it.
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
// Creates a device-independent section of 24 or 32 bits per pixel,
// uncompressed, zero-filled; its rows lie at *bits, laid out as the header
// says (bottom-up for a positive height).
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, unsigned usage, void** bits, void* section,
                         std::uint32_t offset);
// Duplicates a bitmap, its format and every stored byte.
HBITMAP CopyImage(HBITMAP bitmap);
bool GetObject(HBITMAP bitmap, BITMAP& out);
// Fails while the bitmap is selected into a device context.
bool DeleteObject(HBITMAP bitmap);

// The pixel at (x, y) as 0x00BBGGRR, or CLR_INVALID outside the selected
// bitmap, outside the clip rect or without a bitmap.
inline COLORREF GetPixel(HDC dc, int x, int y);
// Sets the pixel and returns the colour it received, or CLR_INVALID outside
// the selected bitmap or without one. The colour reference is resolved as
// follows:
//  - top byte 0: the triple itself;
//  - top byte 1: the context's palette entry at the low 16 bits; an index
//    past the palette's end gives entry 0;
//  - top byte 2: the triple, which a true-colour display holds as it is;
//  - any other top byte: the low 24 bits as a triple.
inline COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);
// Fills a rectangle with black or white (BLACKNESS, WHITENESS).
bool PatBlt(HDC dc, int x, int y, int width, int height, std::uint32_t rop);
// Fills a rectangle with a colour. This layer has no brush objects, so the
// colour is given directly.
bool FillRect(HDC dc, const RECT& rect, COLORREF color);
// Copies pixels from one context's bitmap to another's (SRCCOPY only),
// converting between the two formats.
bool BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
            std::uint32_t rop);

// The pixels of a bitmap, for showing them on a display; null for an
// unknown handle. Valid while the bitmap lives.
struct PixelSurface;
const PixelSurface* bitmapPixels(HBITMAP bitmap);

// The process's handle budget: how many graphics objects it may hold at
// once, and how many it holds now.
std::size_t gdiHandleLimit();
void setGdiHandleLimit(std::size_t limit);
// For fault tests: the creation after this many more fails, once.
void failGdiCreationAfter(std::size_t successes);
std::size_t liveGdiHandleCount();

// The two pixel calls are defined here, so that a loop that makes them for
// every pixel pays no call for each. A caller that makes many through one
// context keeps a PixelWindow instead, which spares the handle look-up too.
#include "platform/gdi/DeviceContextObject.h"
#include "platform/gdi/HandleTable.h"

namespace gdi_detail {

// The context of a pixel call, with (x, y) moved to bitmap coordinates;
// null when the context is unknown or the pixel may not be drawn or read.
inline const DeviceContextObject* pixelContext(const DeviceContextObject* context, int& x, int& y)
{
    if (context == nullptr) {
        return nullptr;
    }
    x += context->origin.x;
    y += context->origin.y;
    return context->drawable(x, y) ? context : nullptr;
}

inline COLORREF getPixel(const DeviceContextObject* context, int x, int y)
{
    context = pixelContext(context, x, y);
    return context != nullptr ? context->surface.pixel(x, y) : CLR_INVALID;
}

inline COLORREF setPixel(const DeviceContextObject* context, int x, int y, COLORREF color)
{
    context = pixelContext(context, x, y);
    if (context == nullptr) {
        return CLR_INVALID;
    }
    const COLORREF rgb = context->resolve(color);
    context->surface.setPixel(x, y, rgb);
    return rgb;
}

} // namespace gdi_detail

inline COLORREF GetPixel(HDC dc, int x, int y)
{
    return gdi_detail::getPixel(HandleTable::instance().find<DeviceContextObject>(dc.value), x, y);
}

inline COLORREF SetPixel(HDC dc, int x, int y, COLORREF color)
{
    return gdi_detail::setPixel(HandleTable::instance().find<DeviceContextObject>(dc.value), x, y,
                                color);
}
