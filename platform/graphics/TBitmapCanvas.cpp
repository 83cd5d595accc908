/*
 * Supplies a bitmap's canvas with a memory device context, made when first needed and owned here,
 * while the base class only borrows it.
 */
#include "platform/graphics/TBitmapCanvas.h"

#include "platform/classes/Exception.h"
#include "platform/graphics/TBitmap.h"

TBitmapCanvas::~TBitmapCanvas()
{
    // The base puts its font back before the context goes.
    SetHandle(HDC{});
}

void TBitmapCanvas::SelectImage(HBITMAP image)
{
    ownedContext_.select(image);
}

void TBitmapCanvas::SetPixelWithNotices(int X, int Y, TColor Color)
{
    Changing();
    WritePixel(X, Y, Color);
    Changed();
}

void TBitmapCanvas::CreateHandle()
{
    ScopedDeviceContext context = ScopedDeviceContext::create();
    if (!context) {
        throw EOutOfResources("Out of system resources: no device context for a bitmap");
    }
    // The image is selected before SetHandle builds its pixel window on the context.
    context.select(bitmap_.Handle());
    SetHandle(context.get());
    ownedContext_ = std::move(context);
}
