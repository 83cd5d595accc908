#pragma once

#include <cstdint>
#include <span>
#include <vector>

// An icon's pixels as the window manager and the icon theme take them.
struct IconPixels {
    int width = 0;
    int height = 0;
    // Rows top-down, each pixel 0xAARRGGBB, not premultiplied.
    std::vector<std::uint32_t> argb;
};

// Decodes an icon image resource: a device-independent bitmap whose height
// counts both its colour rows and the 1-bit transparency mask that follows
// them, stored bottom-up. Supported: 1, 4 and 8 bits per pixel with a
// palette, and 32 bits per pixel, whose alpha channel is used unless it is
// zero throughout, in which case the mask decides as for the others.
//
// The bytes are not trusted. Raises EInvalidGraphic for an image that is not
// valid (naming the field and why) or not supported (naming what).
IconPixels decodeIconImage(std::span<const std::uint8_t> image);
