/*
 * Turns the bytes of a PNG file into a bitmap in two stages: its own checks of the structure, then
 * the system decoder and a blend over white. The signature, header, size limits and chunk chain
 * are checked in that order, and the image is allocated only after them. The failures found here
 * go through one shared error object, whose notValid does not return, so code after a check can
 * rely on it.
 */
#include "platform/graphics/PngDecoder.h"

#include "platform/graphics/BgraImage.h"
#include "platform/graphics/FormatError.h"
#include "platform/graphics/PictureCodec.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

const FormatError error("PNG image");

constexpr std::size_t signatureSize = sizeof pngSignature;
// The fixed parts of a chunk: 4 bytes of length, 4 of type and 4 of CRC, with the data between the
// last two.
constexpr std::size_t chunkOverhead = 12;
constexpr std::uint32_t maxChunkLength = 0x7FFFFFFF;

std::uint32_t u32be(std::span<const std::uint8_t> b, std::size_t at)
{
    // Each byte is widened before its shift, as one of 0x80 or more moved up 24 places would not
    // fit a signed int. The bytes 00 00 01 2C give 300. The caller makes sure that four bytes are
    // there.
    return std::uint32_t{b[at]} << 24 | std::uint32_t{b[at + 1]} << 16 |
           std::uint32_t{b[at + 2]} << 8 | std::uint32_t{b[at + 3]};
}

[[noreturn]] void cutShort()
{
    error.notValid("the file is cut short");
}

struct PngHeader {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int bitDepth = 0;
    int colorType = 0;
};

void checkSignature(std::span<const std::uint8_t> file)
{
    // Only the bytes present are compared, so a file that stops after a correct 89 50 4E is called
    // cut short, not damaged.
    const std::size_t present = std::min(file.size(), signatureSize);
    if (std::memcmp(file.data(), pngSignature, present) != 0) {
        error.notValid("the signature is damaged");
    }
    if (present < signatureSize) {
        cutShort();
    }
}

PngHeader readHeader(std::span<const std::uint8_t> file)
{
    // 8 + 12 + 13 = 33 bytes, so the fixed offsets read below, up to 28, lie inside the file.
    constexpr std::size_t headerEnd = signatureSize + chunkOverhead + 13;
    if (file.size() < headerEnd) {
        cutShort();
    }
    if (u32be(file, 8) != 13 || std::memcmp(&file[12], "IHDR", 4) != 0) {
        error.notValid("the file does not begin with a 13-byte IHDR chunk");
    }
    PngHeader h;
    h.width = u32be(file, 16);
    h.height = u32be(file, 20);
    h.bitDepth = file[24];
    h.colorType = file[25];
    // PNG keeps sizes to 31 bits, the same bound as a chunk's length. It also lets decodePngFile
    // cast both sides to int without loss.
    if (h.width == 0 || h.height == 0 || h.width > maxChunkLength || h.height > maxChunkLength) {
        error.notValid("the size is " + std::to_string(h.width) + " x " + std::to_string(h.height));
    }
    // The bit depths each colour type allows.
    const int depth = h.bitDepth;
    bool allowed = false;
    switch (h.colorType) {
    case 0:
        allowed = depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
        break;
    case 3:
        allowed = depth == 1 || depth == 2 || depth == 4 || depth == 8;
        break;
    case 2:
    case 4:
    case 6:
        allowed = depth == 8 || depth == 16;
        break;
    default:
        error.notValid("colour type " + std::to_string(h.colorType));
    }
    if (!allowed) {
        error.notValid("bit depth " + std::to_string(depth) + " with colour type " +
                       std::to_string(h.colorType));
    }
    if (file[26] != 0 || file[27] != 0) {
        error.notValid("compression method " + std::to_string(file[26]) + " and filter method " +
                       std::to_string(file[27]));
    }
    if (file[28] > 1) {
        error.notValid("interlace method " + std::to_string(file[28]));
    }
    return h;
}

// Walks the chunks' lengths to IEND: a file that ends before it is cut
// short, whatever the decoder would make of it.
void requireChunksToEnd(std::span<const std::uint8_t> file)
{
    std::size_t at = signatureSize;
    for (;;) {
        // The position never passes the end of the file, as a step is taken only once the whole
        // chunk is known to fit, so this subtraction cannot wrap.
        if (file.size() - at < chunkOverhead) {
            cutShort();
        }
        const std::uint32_t length = u32be(file, at);
        if (length > maxChunkLength) {
            error.notValid("a chunk claims " + std::to_string(length) + " bytes");
        }
        if (file.size() - at - chunkOverhead < length) {
            cutShort();
        }
        if (std::memcmp(&file[at + 4], "IEND", 4) == 0) {
            return;
        }
        // From the IHDR chunk at 8, with 13 bytes of data, this leads to 8 + 12 + 13 = 33.
        at += chunkOverhead + length;
    }
}

} // namespace

std::shared_ptr<BitmapImage> decodePngFile(std::span<const std::uint8_t> file,
                                           const PictureLimits& limits)
{
    checkSignature(file);
    const PngHeader header = readHeader(file);
    // Comes before the image is made, so that a small file claiming a huge size is refused without
    // allocating for it.
    requireWithinLimits(header.width, header.height, limits, error);
    requireChunksToEnd(file);

    BgraImage image(static_cast<int>(header.width), static_cast<int>(header.height));
    picture_codec::decodePng(file, image, error);
    composeOverWhite(image.bits(), static_cast<std::size_t>(image.width()) *
                                       static_cast<std::size_t>(image.height()));
    return image.release();
}
