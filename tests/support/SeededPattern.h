#pragma once

#include <cstdint>

namespace testing_support {

// A colour for every pixel, as 0x00RRGGBB, unlike its neighbours' and unlike
// the same pixel's under another seed: a row or a column shifted, or pixels
// left from an earlier fill, show.
constexpr std::uint32_t seededPatternRgb(int x, int y, int seed)
{
    const auto r = static_cast<std::uint32_t>((x * 7 + seed) & 0xFF);
    const auto g = static_cast<std::uint32_t>((y * 5 + seed * 3) & 0xFF);
    const auto b = static_cast<std::uint32_t>((x + y * 3 + seed * 11) & 0xFF);
    return r << 16 | g << 8 | b;
}

} // namespace testing_support
