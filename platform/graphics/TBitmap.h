#pragma once

#include "platform/gdi/GdiTypes.h"
#include "platform/graphics/BitmapImage.h"
#include "platform/graphics/TBitmapCanvas.h"
#include "platform/graphics/TColor.h"
#include "platform/graphics/TGraphic.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>

class TStream;

enum class TTransparentMode { tmAuto, tmFixed };

// A bitmap whose pixels live in a shared, reference-counted image.
//
// A new bitmap is empty: no image, no canvas, 0 x 0. Assigning from another
// bitmap shares that bitmap's image; the first pixel write through either
// one gives it a private copy first, so the other keeps its pixels, and
// releasing either leaves the other intact. Setting the size makes a new
// white image in the display's format.
class TBitmap final : public TGraphic {
public:
    TBitmap();
    ~TBitmap() override;

    void Assign(const TPersistent* Source) override;

    int Width() const override { return image_ ? image_->width() : 0; }
    int Height() const override { return image_ ? image_->height() : 0; }
    void SetWidth(int Value) override { SetSize(Value, Height()); }
    void SetHeight(int Value) override { SetSize(Width(), Value); }
    void SetSize(int NewWidth, int NewHeight);
    bool Empty() const override { return !image_ || !image_->handle(); }

    // Made on first use and owned by the bitmap.
    TBitmapCanvas* Canvas() { return canvas_ ? canvas_.get() : CreateCanvas(); }
    // The image's bitmap handle, null for an empty bitmap. The bitmap keeps
    // owning it.
    HBITMAP Handle() const { return image_ ? image_->handle() : HBITMAP{}; }

    // Copies the pixels at natural size to the rectangle's top-left corner,
    // clipped to the rectangle.
    void Draw(TCanvas& Canvas, const RECT& Rect) override;

    // Reads a whole bitmap file from the rest of the stream.
    void LoadFromStream(TStream& Stream) override;
    // Reads a 32-bit length, then a bitmap file of that many bytes; a length
    // of 0 leaves the bitmap empty.
    void ReadData(TStream& Stream) override;
    // Reads a BMP, PNG or JPEG file (PictureFile.h). On failure the bitmap
    // keeps what it had.
    void LoadFromFile(const std::filesystem::path& FileName);

    TColor TransparentColor() const { return transparentColor_; }
    void SetTransparentColor(TColor Value);
    TTransparentMode TransparentMode() const { return transparentMode_; }

    // For the canvas: give this bitmap an image of its own before a write,
    // and report a finished write.
    void MakeImagePrivate()
    {
        // No image counts no users.
        if (image_.use_count() > 1) {
            CopyImageForWrite();
        }
    }
    void NotifyChanged() { Changed(); }
    // Whether a pixel write needs nothing of this bitmap beyond the write
    // itself: the image is its own, so no copy, and nobody listens.
    bool WritesQuietly() const { return image_.use_count() <= 1 && !OnChange; }

    std::string_view ClassName() const override { return "TBitmap"; }

private:
    TBitmapCanvas* CreateCanvas();
    void CopyImageForWrite();
    void SetImage(std::shared_ptr<BitmapImage> image);
    void LoadFromBytes(std::span<const std::uint8_t> bytes);

    // Declared before the canvas, so the canvas, which may have the image
    // selected, goes first.
    std::shared_ptr<BitmapImage> image_;
    std::unique_ptr<TBitmapCanvas> canvas_;
    // The default transparent colour means "take the bottom-left pixel".
    TColor transparentColor_ = 0x1FFFFFFF;
    TTransparentMode transparentMode_ = TTransparentMode::tmAuto;
};

// A bitmap canvas's notices, defined once TBitmap is complete and inline, as
// every pixel write makes them.
inline void TBitmapCanvas::Changing()
{
    bitmap_.MakeImagePrivate();
    TCanvas::Changing();
}

inline void TBitmapCanvas::Changed()
{
    TCanvas::Changed();
    bitmap_.NotifyChanged();
}

inline void TBitmapCanvas::SetPixel(int X, int Y, TColor Color)
{
    // Where the notices would do nothing, the write goes alone: a few tests
    // in place of two notices, each with tests of its own.
    if (!bitmap_.WritesQuietly() || Listened()) [[unlikely]] {
        SetPixelWithNotices(X, Y, Color);
        return;
    }
    WritePixel(X, Y, Color);
}
