// Arbitrary bytes as a JPEG file, through the checks of its structure, the
// system's decoder and the orientation turned. A lower pixel limit than the
// program's keeps each input quick; the reading is the same.

#include "platform/classes/Exception.h"
#include "platform/graphics/JpegDecoder.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try {
        (void)decodeJpegFile(std::span<const std::uint8_t>(data, size), PictureLimits{4'000'000});
    } catch (const Exception&) {
    }
    return 0;
}
