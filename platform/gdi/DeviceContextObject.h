#pragma once

#include "platform/gdi/BitmapObject.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiObject.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/gdi/HandleTable.h"
#include "platform/gdi/RectMath.h"

#include <algorithm>
#include <optional>
#include <span>

class FontObject;

// A memory device context: the bitmap drawn on and the state that drawing
// reads. A new context selects no bitmap, so reading or writing a pixel
// through it fails with CLR_INVALID until one is selected.
class DeviceContextObject final : public GdiObject {
public:
    static constexpr GdiObjectKind objectKind = GdiObjectKind::DeviceContext;

    DeviceContextObject() : GdiObject(objectKind) {}

    // Set through select, which keeps them and the drawable area in step.
    HBITMAP bitmapHandle;
    // Kept beside the handle so that pixel access needs no second look-up.
    // The table refuses to delete a selected bitmap, so it cannot dangle.
    BitmapObject* bitmap = nullptr;
    // The selected bitmap's pixels; empty without a bitmap.
    PixelSurface surface;
    // The palette that palette-index colours refer to.
    std::span<const COLORREF> palette;

    // The selected font, kept like the bitmap and set through select; null
    // means the default font.
    HFONT fontHandle;
    FontObject* font = nullptr;
    // Colour references as given; they are resolved when text is drawn.
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF backgroundColor = RGB(255, 255, 255);
    int backgroundMode = OPAQUE;
    // In the bitmap's coordinates; none means the whole bitmap. Set through
    // setClip.
    std::optional<RECT> clipRect;
    // Where drawing coordinate (0, 0) lies in the bitmap, so that a window
    // or control can paint in its own coordinates into a shared bitmap. Set
    // through setOrigin.
    POINT origin;

    // Whether the bitmap pixel at (x, y) may be drawn or read: inside the
    // bitmap and the clip rect. One range test per axis, against the area
    // that select and setClip work out beforehand.
    bool drawable(int x, int y) const
    {
        return static_cast<unsigned>(x - drawableArea.left) < drawableWidth &&
               static_cast<unsigned>(y - drawableArea.top) < drawableHeight;
    }

    // A colour reference as the pixel it gives (see SetPixel in Gdi.h). A
    // context made by CreateCompatibleDC always has a palette; one without
    // gives black for every index rather than reading past its end.
    COLORREF resolve(COLORREF color) const
    {
        switch (color >> 24) {
        case 0:
            return color;
        case 1: {
            if (palette.empty()) {
                return RGB(0, 0, 0);
            }
            const std::size_t index = color & 0xFFFFu;
            return index < palette.size() ? palette[index] : palette[0];
        }
        default:
            return color & 0x00FFFFFFu;
        }
    }

    // A rectangle in drawing coordinates as the bitmap pixels it covers:
    // moved by the origin, clipped to the drawable area. Worked out in 64
    // bits, so that no sum of huge coordinates can overflow.
    RECT deviceArea(long long left, long long top, long long right, long long bottom) const
    {
        return clampInto(drawableArea, left + origin.x, top + origin.y, right + origin.x,
                         bottom + origin.y);
    }
    RECT deviceArea(const RECT& rect) const
    {
        return deviceArea(rect.left, rect.top, rect.right, rect.bottom);
    }

    // Each of these changes where pixels reach through the context, so each
    // tells the handle table, whose count a canvas's pixel window compares.
    void setClip(std::optional<RECT> clip)
    {
        clipRect = clip;
        updateDrawableArea();
        HandleTable::instance().noteStateChange();
    }

    void setOrigin(POINT at)
    {
        origin = at;
        HandleTable::instance().noteStateChange();
    }

    void select(HBITMAP handle, BitmapObject* object)
    {
        bitmapHandle = handle;
        bitmap = object;
        surface = object != nullptr ? object->surface() : PixelSurface{};
        updateDrawableArea();
        HandleTable::instance().noteStateChange();
    }

    void select(HFONT handle, FontObject* object)
    {
        fontHandle = handle;
        font = object;
    }

    // The bitmap's rectangle within the clip rect, and its size; never
    // inverted, so the size is never negative.
    RECT drawableArea;
    unsigned drawableWidth = 0;
    unsigned drawableHeight = 0;

private:
    void updateDrawableArea()
    {
        drawableArea = RECT{0, 0, surface.width, surface.height};
        if (clipRect) {
            drawableArea = intersect(drawableArea, *clipRect);
            drawableArea.right = std::max(drawableArea.left, drawableArea.right);
            drawableArea.bottom = std::max(drawableArea.top, drawableArea.bottom);
        }
        drawableWidth = static_cast<unsigned>(drawableArea.right - drawableArea.left);
        drawableHeight = static_cast<unsigned>(drawableArea.bottom - drawableArea.top);
    }
};
