// Arbitrary bytes as a JPEG file's segments and as an EXIF block: the
// orientation read is always one of the eight.

#include "platform/graphics/ExifOrientation.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    for (const int orientation : {readJpegOrientation(bytes), readExifOrientation(bytes)}) {
        if (orientation < 1 || orientation > 8) {
            std::abort();
        }
    }
    return 0;
}
