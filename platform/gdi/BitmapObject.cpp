#include "platform/gdi/BitmapObject.h"

#include <cstring>
#include <new>
#include <utility>

namespace {

// Larger bitmaps are refused rather than attempted: 400 MB holds a picture
// at the readers' limit, 100 million pixels of 32 bits.
constexpr std::size_t maxBitmapBytes = std::size_t{400'000'000};

} // namespace

BitmapObject::BitmapObject(int width, int height, int bitsPerPixel, bool bottomUp, bool isSection,
                           std::size_t stride, PixelStorage bits)
    : GdiObject(objectKind), width_(width), height_(height), bitsPerPixel_(bitsPerPixel),
      bottomUp_(bottomUp), isSection_(isSection), stride_(stride), bits_(std::move(bits))
{
    const auto step = static_cast<std::ptrdiff_t>(stride);
    surface_.firstRow = bottomUp ? bits_.data() + (height - 1) * step : bits_.data();
    surface_.rowStep = bottomUp ? -step : step;
    surface_.width = width;
    surface_.height = height;
    surface_.bytesPerPixel = bitsPerPixel / 8;
}

std::unique_ptr<BitmapObject> BitmapObject::create(int width, int height, int bitsPerPixel,
                                                   bool bottomUp, bool isSection)
{
    if (width <= 0 || height <= 0 || (bitsPerPixel != 24 && bitsPerPixel != 32)) {
        return nullptr;
    }
    // Rows are padded to whole 32-bit words, as bitmap files store them.
    const std::size_t stride = (static_cast<std::size_t>(width) * bitsPerPixel + 31) / 32 * 4;
    if (stride > maxBitmapBytes / static_cast<std::size_t>(height)) {
        return nullptr;
    }
    // One byte of slack past the rows lets a pixel be read as one 32-bit
    // word even at the very end of a 24-bit bitmap.
    PixelStorage bits = PixelStorage::allocate(stride * static_cast<std::size_t>(height) + 1);
    if (!bits) {
        return nullptr;
    }
    try {
        return std::unique_ptr<BitmapObject>(new BitmapObject(width, height, bitsPerPixel, bottomUp,
                                                              isSection, stride, std::move(bits)));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

std::unique_ptr<BitmapObject> BitmapObject::clone() const
{
    auto copy = create(width_, height_, bitsPerPixel_, bottomUp_, isSection_);
    if (copy) {
        std::memcpy(copy->bits_.data(), bits_.data(), bits_.size());
    }
    return copy;
}
