#include "platform/graphics/BmpColorMasks.h"

BmpChannelMask::BmpChannelMask(std::uint32_t mask) : mask_(mask)
{
    if (mask == 0) {
        return;
    }
    shift_ = __builtin_ctz(mask);
    const std::uint32_t run = mask >> shift_;
    // A run of ones plus one is a power of two.
    contiguous_ = (static_cast<std::uint64_t>(run) & (static_cast<std::uint64_t>(run) + 1)) == 0;
    max_ = run;
}
