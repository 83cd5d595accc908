// Arbitrary bytes as a picture record, as a bare bitmap file, and as an
// icon's image and group, which read the same information header.

#include "platform/classes/Exception.h"
#include "platform/classes/TMemoryStream.h"
#include "platform/graphics/BmpDecoder.h"
#include "platform/graphics/IconGroup.h"
#include "platform/graphics/IconImage.h"
#include "platform/graphics/TBitmap.h"
#include "platform/graphics/TCanvas.h"
#include "platform/graphics/TPicture.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try {
        // A lower pixel limit than the program's keeps each input quick.
        auto image =
            decodeBmpFile(std::span<const std::uint8_t>(data, size), PictureLimits{4'000'000});
        (void)image;
    } catch (const Exception&) {
    }
    try {
        (void)decodeIconImage(std::span<const std::uint8_t>(data, size));
    } catch (const Exception&) {
    }
    try {
        (void)parseIconGroup(std::span<const std::uint8_t>(data, size));
    } catch (const Exception&) {
    }
    try {
        TMemoryStream stream = TMemoryStream::View(std::span<const std::uint8_t>(data, size));
        TPicture picture;
        picture.ReadData(stream);
        // Read back a few pixels of whatever loaded, corners included.
        if (TBitmap* bitmap = picture.Bitmap(); !bitmap->Empty()) {
            TCanvas* canvas = bitmap->Canvas();
            canvas->GetPixel(0, 0);
            canvas->GetPixel(bitmap->Width() - 1, bitmap->Height() - 1);
        }
    } catch (const Exception&) {
    }
    return 0;
}
