#include "platform/graphics/TBitmap.h"

#include "platform/classes/Exception.h"
#include "platform/classes/TStream.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/ScopedDeviceContext.h"
#include "platform/graphics/BmpDecoder.h"
#include "platform/graphics/PictureFile.h"

#include <string>
#include <utility>
#include <vector>

namespace {

[[noreturn]] void outOfResources(const char* what)
{
    throw EOutOfResources(std::string("Out of system resources: ") + what);
}

// Takes ownership of a fresh handle at once, so that it is released even if
// wrapping it fails.
std::shared_ptr<BitmapImage> adoptImage(HBITMAP handle, int width, int height)
{
    try {
        return std::make_shared<BitmapImage>(handle, width, height);
    } catch (...) {
        if (handle) {
            DeleteObject(handle);
        }
        throw;
    }
}

// A new display-compatible image, white as a fresh bitmap should be.
std::shared_ptr<BitmapImage> makeWhiteImage(int width, int height)
{
    auto image = adoptImage(CreateCompatibleBitmap(HDC{}, width, height), width, height);
    if (!image->handle()) {
        outOfResources("no bitmap for a new image");
    }
    ScopedDeviceContext dc = ScopedDeviceContext::create();
    if (!dc) {
        outOfResources("no device context to clear a new image");
    }
    dc.select(image->handle());
    PatBlt(dc.get(), 0, 0, width, height, WHITENESS);
    return image;
}

} // namespace

TBitmap::TBitmap() = default;

TBitmap::~TBitmap() = default;

TBitmapCanvas* TBitmap::CreateCanvas()
{
    canvas_ = std::make_unique<TBitmapCanvas>(*this);
    return canvas_.get();
}

void TBitmap::SetImage(std::shared_ptr<BitmapImage> image)
{
    // The canvas lets go of the old image before it may be deleted.
    std::shared_ptr<BitmapImage> old = std::exchange(image_, std::move(image));
    if (canvas_) {
        canvas_->SelectImage(Handle());
    }
}

void TBitmap::CopyImageForWrite()
{
    if (!image_->handle()) {
        return;
    }
    const HBITMAP copy = CopyImage(image_->handle());
    if (!copy) {
        outOfResources("no bitmap for a private copy of an image");
    }
    SetImage(adoptImage(copy, image_->width(), image_->height()));
}

void TBitmap::Assign(const TPersistent* Source)
{
    if (Source == this) {
        return;
    }
    if (Source == nullptr) {
        SetImage(nullptr);
        Changed();
        return;
    }
    if (const auto* source = dynamic_cast<const TBitmap*>(Source)) {
        // Shares the image; nothing is copied until one side writes.
        SetImage(source->image_);
        SetTransparent(source->Transparent());
        transparentColor_ = source->transparentColor_;
        transparentMode_ = source->transparentMode_;
        Changed();
        return;
    }
    TGraphic::Assign(Source);
}

void TBitmap::SetSize(int NewWidth, int NewHeight)
{
    NewWidth = std::max(NewWidth, 0);
    NewHeight = std::max(NewHeight, 0);
    if (NewWidth == Width() && NewHeight == Height()) {
        return;
    }
    // A size with no area is remembered without pixels, so that setting the
    // width and then the height of a new bitmap gives it its image in the
    // second step. The new image does not keep the old one's pixels.
    if (NewWidth == 0 || NewHeight == 0) {
        SetImage(adoptImage(HBITMAP{}, NewWidth, NewHeight));
    } else {
        SetImage(makeWhiteImage(NewWidth, NewHeight));
    }
    Changed();
}

void TBitmap::SetTransparentColor(TColor Value)
{
    transparentColor_ = Value;
    transparentMode_ = TTransparentMode::tmFixed;
    Changed();
}

void TBitmap::Draw(TCanvas& Canvas, const RECT& Rect)
{
    if (Empty()) {
        return;
    }
    const int width = std::min(Width(), Rect.right - Rect.left);
    const int height = std::min(Height(), Rect.bottom - Rect.top);
    BitBlt(Canvas.Handle(), Rect.left, Rect.top, width, height, this->Canvas()->Handle(), 0, 0,
           SRCCOPY);
}

void TBitmap::LoadFromStream(TStream& Stream)
{
    std::vector<std::uint8_t> bytes(Stream.Remaining());
    Stream.ReadBuffer(bytes.data(), bytes.size());
    LoadFromBytes(bytes);
}

void TBitmap::ReadData(TStream& Stream)
{
    const std::uint32_t length = Stream.ReadUInt32();
    // Checked before allocating, so a damaged length cannot ask for more
    // memory than the stream holds.
    if (length > Stream.Remaining()) {
        throw EReadError("Stream read error: the bitmap data wants " + std::to_string(length) +
                         " bytes, " + std::to_string(Stream.Remaining()) + " left");
    }
    if (length == 0) {
        SetImage(nullptr);
        Changed();
        return;
    }
    std::vector<std::uint8_t> storage;
    LoadFromBytes(Stream.ReadView(length, storage));
}

void TBitmap::LoadFromFile(const std::filesystem::path& FileName)
{
    SetImage(loadPictureFile(FileName));
    Changed();
}

void TBitmap::LoadFromBytes(std::span<const std::uint8_t> bytes)
{
    SetImage(decodeBmpFile(bytes));
    Changed();
}
