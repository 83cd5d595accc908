// Arbitrary bytes as a PNG file, through the checks of its structure and the
// system's decoder behind them. A lower pixel limit than the program's keeps
// each input quick; the reading is the same.

#include "platform/classes/Exception.h"
#include "platform/graphics/PngDecoder.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try {
        (void)decodePngFile(std::span<const std::uint8_t>(data, size), PictureLimits{4'000'000});
    } catch (const Exception&) {
    }
    return 0;
}
