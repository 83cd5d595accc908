#pragma once

#include "platform/graphics/FormatError.h"

#include <cstdint>
#include <string>

// How large a picture the readers take. The size is checked from the
// header, before anything is allocated, so that no file, however damaged
// or made to harm, can make a reader reserve more than this allows.
struct PictureLimits {
    // 100 million pixels: a 12,000 x 8,000 photo still loads; 400 MB as the
    // 32-bit image it becomes.
    std::uint64_t maxPixels = 100'000'000;
};

inline void requireWithinLimits(std::uint64_t width, std::uint64_t height,
                                const PictureLimits& limits, const FormatError& error)
{
    if (width * height > limits.maxPixels) {
        error.notSupported(std::to_string(width) + " x " + std::to_string(height) +
                           " pixels, more than the " + std::to_string(limits.maxPixels) +
                           " a picture may have");
    }
}
