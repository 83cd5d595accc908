/*
 * Turns a stored icon bitmap into top-down ARGB pixels. decodeIconImage reads the header, has
 * checkInfoHeader refuse what the later steps cannot handle, then works out where the palette,
 * colour rows and mask lie and checks that each ends within the data. Only then do the pixel loops
 * index the bytes, without further size checks. 32-bit images take a path of their own, while the
 * others go through the palette and take their opacity from the mask.
 */
#include "platform/graphics/IconImage.h"

#include "platform/classes/LittleEndian.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/graphics/BitmapInfoHeader.h"
#include "platform/graphics/FormatError.h"

#include <algorithm>
#include <array>
#include <string>

namespace {

// The largest icon a group directory can describe; anything bigger is a
// damaged header, and refusing it keeps the allocation small.
constexpr std::int32_t maxSide = 256;

constexpr std::array<std::uint8_t, 8> pngSignature{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

using little_endian::u32;

const FormatError error("Icon image");

// The PNG signature is looked for first, because its bytes would otherwise be taken for header
// fields and a sound file reported as damaged.
BITMAPINFOHEADER readInfoHeader(std::span<const std::uint8_t> image)
{
    // Larger icons are often stored as a whole PNG file instead of a bitmap.
    if (image.size() >= pngSignature.size() &&
        std::equal(pngSignature.begin(), pngSignature.end(), image.begin())) {
        error.notSupported("a PNG-compressed image");
    }
    return readBitmapInfoHeader(image, 0, "image", error);
}

// biSizeImage, the resolution and biClrImportant are left unchecked: writers
// fill them loosely and nothing here depends on them.
void checkInfoHeader(const BITMAPINFOHEADER& h)
{
    requireOnePlane(h, error);
    switch (h.biBitCount) {
    case 1:
    case 4:
    case 8:
    case 32:
        break;
    // These depths do occur in bitmaps, so they are reported as not supported; any other number
    // falls to the default and is not valid.
    case 2:
    case 16:
    case 24:
        error.notSupported(std::to_string(h.biBitCount) +
                           " bits per pixel, only 1, 4, 8 and 32 are");
    default:
        error.notValid("biBitCount is " + std::to_string(h.biBitCount) +
                       ", not a bitmap's number of bits per pixel");
    }
    requireUncompressed(h, error);
    requirePositiveWidth(h, error);
    // Together with the height limit below, this keeps an icon to 256 * 256 = 65536 pixels, so the
    // int sum y * width + x used for indexing cannot overflow.
    if (h.biWidth > maxSide) {
        error.notValid("biWidth is " + std::to_string(h.biWidth) + ", more than 256");
    }
    if (h.biHeight < 0) {
        error.notSupported("top-down rows (biHeight is " + std::to_string(h.biHeight) + ")");
    }
    // The header's height covers the colour rows and the mask: 64 means an icon 32 high. An odd
    // number cannot be split into two equal halves.
    if (h.biHeight == 0 || h.biHeight % 2 != 0) {
        error.notValid("biHeight is " + std::to_string(h.biHeight) +
                       ", must be even and positive: twice the icon's height, for the mask");
    }
    if (h.biHeight / 2 > maxSide) {
        error.notValid("biHeight is " + std::to_string(h.biHeight) +
                       ", the icon more than 256 high");
    }
    // The depth test comes first so that the shift stays below the width of an unsigned. A 4-bit
    // image may name up to 16 colours; fewer are allowed, and decodeIconImage then checks each
    // pixel's index.
    if (h.biBitCount <= 8 && h.biClrUsed > (1u << h.biBitCount)) {
        error.notValid("biClrUsed is " + std::to_string(h.biClrUsed) + ", more than the " +
                       std::to_string(1u << h.biBitCount) + " colours of " +
                       std::to_string(h.biBitCount) + " bits per pixel");
    }
}

std::string cutShort(const char* part, std::uint64_t bytes, std::uint64_t at, std::size_t size)
{
    return std::string(part) + " cut short: " + std::to_string(bytes) + " bytes needed at " +
           std::to_string(at) + ", the image has " + std::to_string(size);
}

} // namespace

IconPixels decodeIconImage(std::span<const std::uint8_t> image)
{
    const BITMAPINFOHEADER info = readInfoHeader(image);
    checkInfoHeader(info);

    const int width = info.biWidth;
    const int height = info.biHeight / 2;
    const unsigned bits = info.biBitCount;
    // With biClrUsed 0 a palette image has its full range of colours, 16 for 4 bits. A 32-bit
    // image uses the field as it stands: its palette, if there is one, is not read, but its size
    // still moves the colour rows along.
    const std::uint64_t paletteCount =
        bits <= 8 && info.biClrUsed == 0 ? std::uint64_t{1} << bits : info.biClrUsed;

    // All offsets in 64 bits: biClrUsed of a 32-bit image is not bounded, and
    // every part is checked against the data before it is read.
    const std::uint64_t paletteAt = info.biSize;
    const std::uint64_t paletteBytes = 4 * paletteCount;
    // Rows are padded to whole 32-bit words. At 20 pixels of 4 bits, 80 bits take 3 words, so 12
    // bytes; the mask row beside it has 20 bits in 1 word, so 4 bytes.
    const std::uint64_t stride = (static_cast<std::uint64_t>(width) * bits + 31) / 32 * 4;
    const std::uint64_t maskStride = (static_cast<std::uint64_t>(width) + 31) / 32 * 4;
    const std::uint64_t colourAt = paletteAt + paletteBytes;
    const std::uint64_t colourBytes = stride * static_cast<std::uint64_t>(height);
    const std::uint64_t maskAt = colourAt + colourBytes;
    const std::uint64_t maskBytes = maskStride * static_cast<std::uint64_t>(height);
    // The parts are checked in the order they are stored, so the message names the first one that
    // does not fit. Passing all three also means that the offsets used below fit in size_t.
    if (colourAt > image.size()) {
        error.notValid(cutShort("palette is", paletteBytes, paletteAt, image.size()));
    }
    if (maskAt > image.size()) {
        error.notValid(cutShort("colour rows are", colourBytes, colourAt, image.size()));
    }
    if (maskAt + maskBytes > image.size()) {
        error.notValid(cutShort("mask rows are", maskBytes, maskAt, image.size()));
    }

    IconPixels pixels;
    pixels.width = width;
    pixels.height = height;
    pixels.argb.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));

    // Rows are stored bottom-up: stored row r is row height - 1 - r from the top.
    const auto colourRow = [&](int y) {
        return image.subspan(static_cast<std::size_t>(
                                 colourAt + stride * static_cast<std::uint64_t>(height - 1 - y)),
                             static_cast<std::size_t>(stride));
    };
    // The leftmost pixel is the highest bit of its byte, and a set bit means transparent: x = 10
    // reads bit 5 of the row's byte 1. Mask rows are bottom-up like the colour rows, so y is
    // turned round in the same way.
    const auto transparent = [&](int x, int y) {
        const std::size_t at = static_cast<std::size_t>(
            maskAt + maskStride * static_cast<std::uint64_t>(height - 1 - y));
        return (image[at + static_cast<std::size_t>(x) / 8] >> (7 - x % 8) & 1) != 0;
    };
    const auto opacity = [&](int x, int y) { return transparent(x, y) ? 0u : 0xFF000000u; };

    if (bits == 32) {
        // One non-zero alpha byte settles it for the whole image, so both loops stop there. From
        // then on the stored alpha is used for every pixel and the mask is ignored.
        bool alphaUsed = false;
        for (int y = 0; y < height && !alphaUsed; ++y) {
            const auto row = colourRow(y);
            for (int x = 0; x < width && !alphaUsed; ++x)
                alphaUsed = row[static_cast<std::size_t>(x) * 4 + 3] != 0;
        }
        for (int y = 0; y < height; ++y) {
            const auto row = colourRow(y);
            for (int x = 0; x < width; ++x) {
                // Stored blue, green, red, alpha and read as little-endian, the four bytes already
                // form 0xAARRGGBB and need no reordering.
                const std::uint32_t bgra = u32(row, static_cast<std::size_t>(x) * 4);
                pixels.argb[static_cast<std::size_t>(y * width + x)] =
                    alphaUsed ? bgra : (bgra & 0x00FFFFFFu) | opacity(x, y);
            }
        }
        return pixels;
    }

    std::vector<std::uint32_t> palette(static_cast<std::size_t>(paletteCount));
    // The entry's fourth byte is cleared because the opacity is put there with an OR later;
    // leftover bits would make a masked pixel partly visible.
    for (std::size_t i = 0; i < palette.size(); ++i)
        palette[i] = u32(image, static_cast<std::size_t>(paletteAt) + 4 * i) & 0x00FFFFFFu;

    const unsigned indexMask = (1u << bits) - 1;
    for (int y = 0; y < height; ++y) {
        const auto row = colourRow(y);
        for (int x = 0; x < width; ++x) {
            // Pixels are packed from the most significant bits of each byte.
            const unsigned bit = static_cast<unsigned>(x) * bits;
            // At 4 bits, x = 3 starts at bit 12: byte 1, shifted by 8 - 4 - 4 = 0, which gives the
            // low half. The index mask then drops the neighbouring pixels' bits.
            const unsigned index = row[bit / 8] >> (8 - bits - bit % 8) & indexMask;
            // Possible when biClrUsed gives fewer colours than the depth can index. The whole
            // image is refused, even if the mask would have hidden this pixel.
            if (index >= palette.size()) {
                error.notValid("pixel at column " + std::to_string(x) + ", row " +
                               std::to_string(y) + " from the top uses colour " +
                               std::to_string(index) + ", the palette has " +
                               std::to_string(palette.size()));
            }
            pixels.argb[static_cast<std::size_t>(y * width + x)] = palette[index] | opacity(x, y);
        }
    }
    return pixels;
}
