#pragma once

#include "platform/graphics/BgraImage.h"
#include "platform/graphics/FormatError.h"

#include <cstdint>
#include <span>

// The system's decoders of PNG and JPEG, behind one header: libpng and
// libjpeg on Linux, the system's imaging component on Windows. Each fills
// an image that the caller made at the size the file's header gives (and
// that the caller checked against the limits), with blue, green, red and
// alpha at 8 bits each, the rows top-down as stored, no orientation
// applied. A 16-bit channel becomes reduceChannel16 of it, on every system.
// No gamma or colour profile is applied. The caller has checked the file's
// structure; what the decoder still finds wrong, or a size other than the
// image's, fails through error.
namespace picture_codec {

void decodePng(std::span<const std::uint8_t> file, const BgraImage& image,
               const FormatError& error);
// JPEG pixels are opaque: the alpha is 255.
void decodeJpeg(std::span<const std::uint8_t> file, const BgraImage& image,
                const FormatError& error);

} // namespace picture_codec
