#pragma once

#include "platform/gdi/GdiObject.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/gdi/PixelStorage.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

// Where a bitmap's pixels lie, as drawing reads them: row y, counted from
// the top, starts at firstRow + y * rowStep, so bottom-up rows simply have a
// negative step. A device context keeps one for its selected bitmap, so
// that pixel access is a bounds check and one memory access.
struct PixelSurface {
    std::uint8_t* firstRow = nullptr;
    std::ptrdiff_t rowStep = 0;
    int width = 0;
    int height = 0;
    int bytesPerPixel = 0;

    bool contains(int x, int y) const
    {
        return static_cast<unsigned>(x) < static_cast<unsigned>(width) &&
               static_cast<unsigned>(y) < static_cast<unsigned>(height);
    }
    std::uint8_t* at(int x, int y) const { return firstRow + y * rowStep + x * bytesPerPixel; }
    // The pixel as 0x00BBGGRR; the caller checks contains() first. Blue,
    // green, red lie in that order in memory, so one little-endian word
    // turned around and shifted gives the colour, in either format (the
    // storage keeps a byte of slack past the last pixel).
    COLORREF pixel(int x, int y) const
    {
        std::uint32_t word = 0;
        std::memcpy(&word, at(x, y), sizeof word);
        return __builtin_bswap32(word) >> 8;
    }
    // Sets a run of pixels of one row to one colour; a 32-bit row takes the
    // colour a whole word at a time.
    void fillRow(int left, int right, int y, COLORREF rgb) const
    {
        if (bytesPerPixel == 4) {
            const std::uint32_t word = __builtin_bswap32(rgb) >> 8;
            std::uint8_t* p = at(left, y);
            for (int x = left; x < right; ++x, p += 4) {
                std::memcpy(p, &word, sizeof word);
            }
            return;
        }
        for (int x = left; x < right; ++x) {
            setPixel(x, y, rgb);
        }
    }

    // Sets every pixel of an area that lies within the surface; an inverted
    // area sets none. The first row is set pixel by pixel and copied to the
    // others, which memcpy does many times faster: a new bitmap is filled
    // white this way.
    void fill(const RECT& area, COLORREF rgb) const
    {
        if (area.left >= area.right || area.top >= area.bottom) {
            return;
        }
        fillRow(area.left, area.right, area.top, rgb);
        const std::uint8_t* first = at(area.left, area.top);
        const auto bytes = static_cast<std::size_t>(area.right - area.left) * bytesPerPixel;
        for (int y = area.top + 1; y < area.bottom; ++y) {
            std::memcpy(at(area.left, y), first, bytes);
        }
    }

    // The colour turned around as pixel() reads it, stored as blue and green
    // in one 16-bit store and red after them: the fourth byte of a 32-bit
    // pixel, and the next pixel of a 24-bit row, stay as they are.
    void setPixel(int x, int y, COLORREF rgb) const
    {
        std::uint8_t* p = at(x, y);
        const std::uint32_t word = __builtin_bswap32(rgb) >> 8;
        std::memcpy(p, &word, 2);
        p[2] = static_cast<std::uint8_t>(word >> 16);
    }
};

// The pixels of one bitmap, in one of the two formats the program uses:
//  - a device-independent section of 24 bits per pixel, whose rows are kept
//    exactly as a bitmap file stores them (bottom-up unless the height was
//    negative, each row padded to a multiple of 4 bytes, padding included);
//  - a display-compatible bitmap of 32 bits per pixel (blue, green, red,
//    unused), top-down, so every 24-bit colour is held exactly.
class BitmapObject final : public GdiObject {
public:
    static constexpr GdiObjectKind objectKind = GdiObjectKind::Bitmap;

    // Returns nullptr when the format is not one of the two above or the
    // size cannot be held.
    static std::unique_ptr<BitmapObject> create(int width, int height, int bitsPerPixel,
                                                bool bottomUp, bool isSection);
    std::unique_ptr<BitmapObject> clone() const;

    int width() const { return width_; }
    int height() const { return height_; }
    int bitsPerPixel() const { return bitsPerPixel_; }
    bool bottomUp() const { return bottomUp_; }
    bool isSection() const { return isSection_; }
    std::size_t stride() const { return stride_; }
    std::uint8_t* bits() { return bits_.data(); }
    const std::uint8_t* bits() const { return bits_.data(); }
    std::size_t byteSize() const { return stride_ * static_cast<std::size_t>(height_); }

    // Where the pixels lie, for drawing. They stay there while the bitmap
    // lives: nothing here moves or resizes them.
    const PixelSurface& surface() const { return surface_; }

    // How many device contexts have this bitmap selected; a selected bitmap
    // cannot be deleted.
    int selectionCount = 0;

private:
    BitmapObject(int width, int height, int bitsPerPixel, bool bottomUp, bool isSection,
                 std::size_t stride, PixelStorage bits);

    int width_;
    int height_;
    int bitsPerPixel_;
    bool bottomUp_;
    bool isSection_;
    std::size_t stride_;
    PixelStorage bits_;
    PixelSurface surface_;
};
