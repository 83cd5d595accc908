/*
 * Sends PNG and JPEG down one path: the same decoder writes to the caller's image, and a message
 * it returns is raised through error.
 */
#include "platform/graphics/PictureCodec.h"

#include "platform/graphics/WicDecoderWindows.h"

namespace {

std::uint8_t reduce(std::uint16_t v)
{
    return reduceChannel16(v);
}

void decode(std::span<const std::uint8_t> file, const BgraImage& image, const FormatError& error)
{
    // The target carries the image's own bits and stride, so the image must outlive the call.
    const wic_decoder::Target target{image.bits(), image.stride(), image.width(), image.height()};
    const std::string failure = wic_decoder::decode(file, target, reduce);
    if (!failure.empty()) {
        error.notValid(failure);
    }
}

} // namespace

namespace picture_codec {

void decodePng(std::span<const std::uint8_t> file, const BgraImage& image, const FormatError& error)
{
    decode(file, image, error);
}

void decodeJpeg(std::span<const std::uint8_t> file, const BgraImage& image,
                const FormatError& error)
{
    decode(file, image, error);
}

} // namespace picture_codec
