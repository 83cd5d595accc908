#include "platform/graphics/TBitmapCanvas.h"

#include "platform/classes/Exception.h"
#include "platform/gdi/Gdi.h"
#include "platform/graphics/TBitmap.h"

TBitmapCanvas::~TBitmapCanvas()
{
    if (HandleAllocated()) {
        // Let the base release its font from the context before it goes.
        const HDC dc = Handle();
        SetHandle(HDC{});
        DeleteDC(dc);
    }
}

void TBitmapCanvas::SelectImage(HBITMAP image)
{
    if (HandleAllocated()) {
        SelectObject(Handle(), image);
    }
}

void TBitmapCanvas::CreateHandle()
{
    const HDC dc = CreateCompatibleDC(HDC{});
    if (!dc) {
        throw EOutOfResources("Out of system resources: no device context for a bitmap");
    }
    SelectObject(dc, bitmap_.Handle());
    SetHandle(dc);
}
