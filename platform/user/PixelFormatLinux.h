#pragma once

#include <array>
#include <cstdint>

// The pixel values of an X visual of true colour (or of direct colour with
// linear ramps): where each colour component lies in a value, and how many
// bytes a value takes in an image. It turns the back buffer's pixels (blue,
// green, red, unused in memory) into the visual's, one table per channel:
// each 8-bit component is scaled to its channel's bits and rounded to the
// nearest, so a display of fewer bits shows each colour reduced to what it
// holds, and one of more bits (30) shows it widened, white staying white.
class PixelFormatLinux {
public:
    // Whether values of these masks can be written: each channel one run of
    // bits, none overlapping, together exactly the depth (so no bits are
    // left for alpha), in 1, 2, 3 or 4 bytes a pixel.
    static bool supports(unsigned long redMask, unsigned long greenMask, unsigned long blueMask,
                         int depth, int bitsPerPixel);

    // The masks and size must be ones supports() accepts.
    PixelFormatLinux(unsigned long redMask, unsigned long greenMask, unsigned long blueMask,
                     int bitsPerPixel);

    int bytesPerPixel() const { return bytesPerPixel_; }
    // Whether the back buffer's bytes are this format's pixels as they are,
    // so that they can be sent without converting.
    bool isSurfaceFormat() const { return surfaceFormat_; }

    std::uint32_t pixel(std::uint8_t red, std::uint8_t green, std::uint8_t blue) const
    {
        return red_[red] | green_[green] | blue_[blue];
    }
    // A colour given as 0x00RRGGBB.
    std::uint32_t pixelOfRgb(std::uint32_t rgb) const
    {
        return pixel(static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                     static_cast<std::uint8_t>(rgb));
    }

    // Converts width pixels of a back buffer row into out, each value least
    // significant byte first, bytesPerPixel() bytes a pixel.
    void convertRow(const std::uint8_t* surfaceRow, int width, std::uint8_t* out) const;

private:
    std::array<std::uint32_t, 256> red_{};
    std::array<std::uint32_t, 256> green_{};
    std::array<std::uint32_t, 256> blue_{};
    int bytesPerPixel_ = 4;
    bool surfaceFormat_ = false;
};
