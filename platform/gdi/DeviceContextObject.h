#pragma once

#include "platform/gdi/BitmapObject.h"
#include "platform/gdi/GdiObject.h"
#include "platform/gdi/GdiTypes.h"

#include <span>

// A memory device context: the bitmap drawn on and the state that drawing
// reads. A new context selects no bitmap, so reading or writing a pixel
// through it fails with CLR_INVALID until one is selected.
class DeviceContextObject final : public GdiObject {
public:
    static constexpr GdiObjectKind objectKind = GdiObjectKind::DeviceContext;

    DeviceContextObject() : GdiObject(objectKind) {}

    HBITMAP bitmapHandle;
    // Kept beside the handle so that pixel access needs no second look-up.
    // The table refuses to delete a selected bitmap, so it cannot dangle.
    BitmapObject* bitmap = nullptr;
    // The palette that palette-index colours refer to.
    std::span<const COLORREF> palette;
};
