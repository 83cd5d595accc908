#pragma once

// The system's imaging component, for the codec's Windows side. Plain types
// only: this header meets <windows.h> on one side and the platform's own
// headers on the other.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace wic_decoder {

struct Target {
    std::uint8_t* bits = nullptr;
    std::size_t stride = 0;
    int width = 0;
    int height = 0;
};

// Decodes the first frame of a PNG or JPEG file into target: blue, green,
// red, alpha at 8 bits, top-down. A frame of 16-bit channels is asked for
// at 16 bits and each channel reduced by reduce16. Returns an empty string,
// or why it failed.
std::string decode(std::span<const std::uint8_t> file, const Target& target,
                   std::uint8_t (*reduce16)(std::uint16_t));

} // namespace wic_decoder
