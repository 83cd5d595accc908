#pragma once

#include "platform/graphics/BitmapImage.h"

#include <cstddef>
#include <cstdint>
#include <memory>

// A new 32-bit device-independent section, top-down, its rows of
// width * 4 bytes (blue, green, red, a fourth byte) at bits(). The readers
// of the picture formats other than 24-bit bitmaps write their pixels
// straight into one: it is the display's own format, so drawing it copies
// whole words, and every decoder can deliver it.
class BgraImage {
public:
    // Raises EOutOfResources when no section of that size can be made.
    BgraImage(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    std::size_t stride() const { return static_cast<std::size_t>(width_) * 4; }
    std::uint8_t* bits() const { return bits_; }
    std::uint8_t* row(int y) const { return bits_ + stride() * static_cast<std::size_t>(y); }

    // Hands the pixels on; this object is then empty.
    std::shared_ptr<BitmapImage> release();

private:
    int width_;
    int height_;
    std::shared_ptr<BitmapImage> image_;
    std::uint8_t* bits_ = nullptr;
};

// Composes every pixel whose fourth byte holds its alpha over white, the
// colour a new bitmap starts with, and clears the fourth byte: a picture's
// transparent parts show as white, and the difference sees only the colour
// they make there. Each channel becomes (c * a + 255 * (255 - a)) / 255,
// rounded to the nearest.
void composeOverWhite(std::uint8_t* pixels, std::size_t count);

// Clears every pixel's fourth byte, for pixels that carry no alpha.
void clearFourthBytes(std::uint8_t* pixels, std::size_t count);

// A 16-bit channel reduced to 8 bits, rounded to the nearest: v / 257. The
// same rule on every system, whichever decoder delivered the 16 bits.
constexpr std::uint8_t reduceChannel16(std::uint16_t v)
{
    return static_cast<std::uint8_t>((v * 255u + 32767u) / 65535u);
}
