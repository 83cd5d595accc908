/*
 * Splits a mask into shift and width and, for channels of up to 8 bits, tabulates the widened
 * values.
 */
#include "platform/graphics/BmpColorMasks.h"

BmpChannelMask::BmpChannelMask(std::uint32_t mask) : mask_(mask)
{
    // __builtin_ctz is undefined for 0.
    if (mask == 0) {
        return;
    }
    shift_ = __builtin_ctz(mask);
    const std::uint64_t run = mask >> shift_;
    // A run of ones plus one is a power of two.
    contiguous_ = (run & (run + 1)) == 0;
    width_ = 64 - __builtin_clzll(run);
    if (width_ > 8 || !contiguous_) {
        return;
    }
    // In 5 bits, 10001 repeats to 1000110001, and dropping the 2 surplus bits leaves 10001100,
    // which is 140.
    for (unsigned value = 0; value <= run; ++value) {
        unsigned widened = 0;
        int filled = 0;
        while (filled < 8) {
            widened = widened << width_ | value;
            filled += width_;
        }
        widened_[value] = static_cast<std::uint8_t>(widened >> (filled - 8));
    }
}
