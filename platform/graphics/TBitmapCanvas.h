#pragma once

#include "platform/gdi/ScopedDeviceContext.h"
#include "platform/graphics/TCanvas.h"

class TBitmap;

// The canvas of a TBitmap: a memory device context with the bitmap's image
// selected. Before a drawing call it has the bitmap make its image private,
// so that a shared image is never drawn on; after it, it reports the bitmap
// changed.
class TBitmapCanvas final : public TCanvas {
public:
    explicit TBitmapCanvas(TBitmap& bitmap) : bitmap_(bitmap) {}
    ~TBitmapCanvas() override;

    // The bitmap has a new image (or none): draw on that from now on.
    void SelectImage(HBITMAP image);

    // TCanvas::SetPixel with this canvas's own notices called directly
    // rather than through the virtual ones: the click makes one of these for
    // every pixel. Defined in TBitmap.h, like the notices.
    void SetPixel(int X, int Y, TColor Color);

    std::string_view ClassName() const override { return "TBitmapCanvas"; }

protected:
    void CreateHandle() override;
    // Defined in TBitmap.h, which this header is used through.
    void Changing() override;
    void Changed() override;

private:
    // Out of line and marked cold, so that the pixel loops that call
    // SetPixel keep only the quiet write.
    [[gnu::cold, gnu::noinline]] void SetPixelWithNotices(int X, int Y, TColor Color);

    TBitmap& bitmap_;
    // The memory context with the image selected, made on first use.
    ScopedDeviceContext ownedContext_;
};
