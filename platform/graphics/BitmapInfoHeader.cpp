/*
 * Reads a 40-byte information header field by field from little-endian bytes and rejects sizes
 * that do not fit the data. The size field is judged before the others are read, since it tells
 * which kind of header follows. The separate checks let each reader choose the limits that apply
 * to its format.
 */
#include "platform/graphics/BitmapInfoHeader.h"

#include "platform/classes/LittleEndian.h"

#include <string>

namespace {

constexpr std::uint32_t coreHeaderSize = 12;

} // namespace

BITMAPINFOHEADER readBitmapInfoHeader(std::span<const std::uint8_t> data, std::size_t at,
                                      std::string_view container, const FormatError& error)
{
    using little_endian::i32;
    using little_endian::u16;
    using little_endian::u32;

    const std::string name(container);
    // Four bytes are enough to read biSize, so a core header in very short data is still reported
    // as unsupported rather than as cut short.
    if (data.size() < at + 4) {
        error.requireSize(data.size(), at + bitmapInfoHeaderSize, container,
                          "the information header");
    }
    BITMAPINFOHEADER h;
    h.biSize = u32(data, at);
    if (h.biSize == coreHeaderSize) {
        error.notSupported("the 12-byte core information header");
    }
    if (h.biSize < bitmapInfoHeaderSize) {
        error.notValid("biSize is " + std::to_string(h.biSize) + ", at least 40 expected");
    }
    if (data.size() < at + bitmapInfoHeaderSize) {
        error.notValid(name + " is cut short inside the information header: " +
                       std::to_string(data.size()) + " bytes");
    }
    // At least 40 bytes follow at by now, so the subtraction cannot wrap. With 100 bytes and at =
    // 14, a biSize of 86 passes and 87 fails.
    if (h.biSize > data.size() - at) {
        error.notValid("biSize is " + std::to_string(h.biSize) + ", beyond the " + name + "'s " +
                       std::to_string(data.size()) + " bytes");
    }
    h.biWidth = i32(data, at + 4);
    // Signed, because a negative height marks rows stored top-down.
    h.biHeight = i32(data, at + 8);
    h.biPlanes = u16(data, at + 12);
    h.biBitCount = u16(data, at + 14);
    h.biCompression = u32(data, at + 16);
    h.biSizeImage = u32(data, at + 20);
    h.biXPelsPerMeter = i32(data, at + 24);
    h.biYPelsPerMeter = i32(data, at + 28);
    h.biClrUsed = u32(data, at + 32);
    h.biClrImportant = u32(data, at + 36);
    return h;
}

void requireOnePlane(const BITMAPINFOHEADER& h, const FormatError& error)
{
    if (h.biPlanes != 1) {
        error.notValid("biPlanes is " + std::to_string(h.biPlanes) + ", must be 1");
    }
}

void requireUncompressed(const BITMAPINFOHEADER& h, const FormatError& error)
{
    if (h.biCompression != BI_RGB) {
        error.notSupported("compression " + std::to_string(h.biCompression) +
                           ", only uncompressed rows are");
    }
}

void requirePositiveWidth(const BITMAPINFOHEADER& h, const FormatError& error)
{
    if (h.biWidth <= 0) {
        error.notValid("biWidth is " + std::to_string(h.biWidth) + ", must be positive");
    }
}
