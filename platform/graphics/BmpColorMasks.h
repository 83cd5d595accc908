#pragma once

#include <cstdint>

// The bit fields of 16- and 32-bit bitmap pixels: where each channel lies
// in the pixel's value, and how to read it out as 8 bits.
class BmpChannelMask {
public:
    BmpChannelMask() = default;
    explicit BmpChannelMask(std::uint32_t mask);

    std::uint32_t mask() const { return mask_; }
    // The bits are one unbroken run (or there are none).
    bool contiguous() const { return contiguous_; }
    // The channel of a pixel value, scaled to 0..255 and rounded; a channel
    // without bits reads as 0.
    std::uint8_t read(std::uint32_t pixel) const
    {
        if (max_ == 0) {
            return 0;
        }
        const std::uint64_t value = (pixel & mask_) >> shift_;
        return static_cast<std::uint8_t>((value * 255 + max_ / 2) / max_);
    }

private:
    std::uint32_t mask_ = 0;
    int shift_ = 0;
    std::uint64_t max_ = 0;
    bool contiguous_ = true;
};

struct BmpColorMasks {
    BmpChannelMask red;
    BmpChannelMask green;
    BmpChannelMask blue;
    // None for pixels without alpha.
    BmpChannelMask alpha;
};
