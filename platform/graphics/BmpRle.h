#pragma once

#include "platform/graphics/BgraImage.h"

#include <cstdint>
#include <span>
#include <vector>

// Decodes an RLE8 or RLE4 stream into an image, bottom-up, through the
// colour table (blue, green, red and a spare byte for each of the pixels'
// range). Pixels the stream does not set keep what the image holds. The
// stream may end anywhere; what it set until then stays. Every pixel is set
// at most once, so the work is bounded by the stream's length and the
// image's size whatever the stream says.
void decodeRle(std::span<const std::uint8_t> stream, bool fourBits,
               const std::vector<std::uint8_t>& table, const BgraImage& image);
