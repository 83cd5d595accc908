#pragma once

#include <array>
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
    // The channel of a pixel value as 8 bits: a narrower channel's bits
    // repeated from the top down (5 bits abcde give abcdeabc, so 0 stays 0
    // and the largest value becomes 255), a wider one's top 8 bits. A
    // channel without bits reads as 0.
    std::uint8_t read(std::uint32_t pixel) const
    {
        const std::uint32_t value = (pixel & mask_) >> shift_;
        return width_ > 8 ? static_cast<std::uint8_t>(value >> (width_ - 8)) : widened_[value];
    }

private:
    std::uint32_t mask_ = 0;
    int shift_ = 0;
    int width_ = 0;
    bool contiguous_ = true;
    // For channels of at most 8 bits: each value widened.
    std::array<std::uint8_t, 256> widened_{};
};

struct BmpColorMasks {
    BmpChannelMask red;
    BmpChannelMask green;
    BmpChannelMask blue;
    // None for pixels without alpha.
    BmpChannelMask alpha;
};
