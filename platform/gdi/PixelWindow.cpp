#include "platform/gdi/PixelWindow.h"

#include "platform/gdi/DeviceContextObject.h"

void PixelWindow::refresh()
{
    const HDC dc = dc_;
    *this = PixelWindow(dc);
    context_ = HandleTable::instance().find<DeviceContextObject>(dc.value);
    if (context_ == nullptr) {
        return;
    }
    // The drawable area is the bitmap within the clip rect, never inverted;
    // without a bitmap it is empty, and the window reaches nothing.
    const RECT& area = context_->drawableArea;
    const PixelSurface& surface = context_->surface;
    columns_ = context_->drawableWidth;
    rows_ = context_->drawableHeight;
    if (columns_ != 0 && rows_ != 0) {
        corner_ = surface.at(area.left, area.top);
        rowStep_ = surface.rowStep;
        pixelStep_ = surface.bytesPerPixel;
    }
    columnShift_ = static_cast<std::ptrdiff_t>(context_->origin.x) - area.left;
    rowShift_ = static_cast<std::ptrdiff_t>(context_->origin.y) - area.top;
    takenAt_ = HandleTable::instance().stateCount();
}

COLORREF PixelWindow::resolve(COLORREF color) const
{
    return context_->resolve(color);
}
